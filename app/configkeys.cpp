/*
 * Builds the one list that says, for each key of the settings file, which control holds it, what
 * kind of value it is, what start-up does with it and what its default is. Every row starts with
 * k(), and small wrappers then change single fields of a copy, so they can be nested. The groups
 * are joined in file order by buildKeys, and ConfigKeys hands out the finished list. Reading,
 * writing and resetting all walk it, so the order of rows and the spelling of keys are part of the
 * file format.
 */
#include "app/configkeys.h"

#include "app/startup.h"
#include "records/data.h"

namespace {

using V = ConfigValue;
using S = StartUse;
using CV = ConfigurationValues;

// Item indexes of dialogs built elsewhere: those dialogs check them against their items.
constexpr int itemIndexMax = 1000;

// Only the pointers are stored, so the texts must live as long as the list; string literals do.
// Fields not set here keep the initial values of ConfigKey.
ConfigKey k(const char* key, V value, const char* page, const char* pageDefault) {
  ConfigKey c;
  c.key = key;
  c.value = value;
  c.page = page;
  c.pageDefault = pageDefault;
  return c;
}
// For a control whose name differs between the two windows: "F4val" uses F4I on the page and F4 in
// the main window.
ConfigKey onMain(ConfigKey c, const char* main) {
  c.main = main;
  return c;
}
// Stores a pointer to a member rather than an address; addMainKey combines it with configValues
// when it registers the key.
ConfigKey flag(ConfigKey c, designflag CV::*field) {
  c.start = S::Flag;
  c.flag = field;
  return c;
}
// Takes a plain address because the targets lie in different objects: configuration values, window
// size and design values. Both limits are inclusive, and a value outside them is reported and
// leaves the target unchanged.
ConfigKey count(ConfigKey c, int* target, int low, int high) {
  c.start = S::Count;
  c.count = target;
  c.low = low;
  c.high = high;
  return c;
}
// For real factors in the configuration values; reading refuses zero and anything not finite.
ConfigKey scale(ConfigKey c, double CV::*field) {
  c.start = S::Scale;
  c.scale = field;
  return c;
}
// Start-up registers an action that does nothing, while the page still reads and writes the key.
ConfigKey startIgnores(ConfigKey c) {
  c.start = S::Ignore;
  return c;
}
// Start-up registers no action at all, so the key passes as an unknown one. Use it for page
// settings without a counterpart there, since looking up a control that the main window lacks is
// thereby avoided.
ConfigKey startLacks(ConfigKey c) {
  c.start = S::Unknown;
  return c;
}
// The key is accepted when read but never written. The default is dropped too, because another row
// already resets the same control.
ConfigKey readOnly(ConfigKey c) {
  c.written = false;
  c.pageDefault = nullptr;
  return c;
}
// The opposite of readOnly: the line is written, but the page takes nothing from it. Start-up
// still acts on it unless the row is also wrapped in startLacks or startIgnores.
ConfigKey notReadBack(ConfigKey c) {
  c.pageReads = false;
  c.pageDefault = nullptr;
  return c;
}
// Names a second edit that receives the same text on reading and on reset. Writing takes the value
// from the first edit alone.
ConfigKey also(ConfigKey c, const char* second) {
  c.pageAlso = second;
  return c;
}

// The design parameters.
std::vector<ConfigKey> designParameterKeys() {
  // These rows go straight to controls at start-up. Defaults are texts put into the control as
  // they stand, so ".5" appears as typed; an Item default is the index of the choice. F4val has
  // none, and a reset leaves its edit alone.
  return {
    k("FilterType", V::Item, "FilType", "2"),
    k("FilterClass", V::Item, "HiLoPass", "0"),
    k("RadHz", V::Item, "RadHz", "0"),
    k("PassBand", V::Item, "BWcorners", "0"),
    k("StopBand", V::Item, "StopBand", "0"),
    k("Order", V::Text, "Order", "3"),
    k("Ntaps", V::Text, "Ntaps", "200"),
    k("Nataps", V::Text, "Nataps", "20"),
    k("OrderHi", V::Text, "OrderHi", "3"),
    k("F1val", V::Text, "F1", "1"),
    k("F2val", V::Text, "F2", "1"),
    k("F3val", V::Text, "F3", "1.1"),
    onMain(k("F4val", V::Text, "F4I", nullptr), "F4"),
    k("BWdval", V::Text, "BWd", "2"),
    k("Dcen1val", V::Text, "Dcen1", ".5"),
    k("Dcen2val", V::Text, "Dcen2", "2"),
    k("Dbw1val", V::Text, "Dbw1", ".5"),
    k("Dbw2val", V::Text, "Dbw2", "2"),
    k("AlpCos", V::Text, "AlpCos", "0.5"),
    k("Ripple", V::Text, "Ripple", "1"),
    onMain(k("RipRat", V::Text, "RipRatI", "15"), "RipRat"),
    k("Equal", V::Mark, "Equal", "0"),
    k("Nequ", V::Text, "Nequ", "2"),
    k("Equw", V::Mark, "Equw", "1"),
    k("Equdb", V::Text, "Equdb", "3.010"),
    k("DipType", V::Item, "DipType", "0"),
    k("StandardCut", V::Mark, "StandardCut", "1"),
    k("CutOffAtten", V::Text, "CutOffAtten", "3.010"),
    k("MinFreq", V::Text, "Minf", "0.1"),
    k("MaxFreq", V::Text, "Maxf", "10"),
    k("MinTime", V::Text, "Mint", "0"),
    k("MaxTime", V::Text, "Maxt", "10"),
    k("AnalogorDigital", V::Item, "FilImp", "0"),
    k("EvenOrder", V::Mark, "EvenOrder", "0"),
    k("Asymmetric", V::Mark, "Asymmetric", "0"),
    k("SetSource", V::Mark, "SetSource", "0"),
    k("SourceCmp", V::Mark, "SourceCmp", "0")
  };
}

// The graph attributes, the display, the window size, the points, the prototype options and the user data.
std::vector<ConfigKey> displayKeys() {
  // Most of these keys set variables at start-up, and the page shows them in controls. Rows with a
  // null default, such as CursEn and the window size, keep what the page shows when it is reset.
  return {
    flag(k("basedef", V::Mark, "Basedef", "1"), &CV::basedef),
    [] {
      ConfigKey c = k("logdef", V::Mark, "Logdef", "1");
      // Set by hand because the target is logFrequencyAxis, which is no member of
      // ConfigurationValues, so flag() cannot point to it.
      c.start = S::LogAxis;
      return c;
    }(),
    flag(k("magdef", V::Mark, "Magdef", "1"), &CV::magdef),
    flag(k("phasedef", V::Mark, "Phasedef", "1"), &CV::phasedef),
    flag(k("delaydef", V::Mark, "Delaydef", "1"), &CV::delaydef),
    flag(k("dBdef", V::Mark, "DBdef", "1"), &CV::dBdef),
    flag(k("degdef", V::Mark, "Degdef", "1"), &CV::degdef),
    flag(k("magrdef", V::Mark, "MagRdef", "1"), &CV::magrdef),
    flag(k("phaserdef", V::Mark, "PhaseRdef", "1"), &CV::phaserdef),
    flag(k("delayrdef", V::Mark, "DelayRdef", "0"), &CV::delayrdef),
    flag(k("dBrdef", V::Mark, "DBRdef", "1"), &CV::dBrdef),
    flag(k("degrdef", V::Mark, "DegRdef", "1"), &CV::degrdef),
    flag(k("magzdef", V::Mark, "MagZdef", "1"), &CV::magzdef),
    flag(k("phasezdef", V::Mark, "PhaseZdef", "1"), &CV::phasezdef),
    flag(k("delayzdef", V::Mark, "DelayZdef", "0"), &CV::delayzdef),
    flag(k("dBzdef", V::Mark, "DBZdef", "0"), &CV::dBzdef),
    flag(k("degzdef", V::Mark, "DegZdef", "1"), &CV::degzdef),
    flag(k("stepdef", V::Mark, "Stepdef", "1"), &CV::stepdef),
    flag(k("rampdef", V::Mark, "Rampdef", "1"), &CV::rampdef),
    flag(k("impulsedef", V::Mark, "Impulsedef", "1"), &CV::impulsedef),
    count(k("sigdigdef", V::Digits, "Sigdigdef", "4"), &configValues.sigdigdef, 1,
          significantDigitsMax),
    flag(k("zoomdef", V::Mark, "Zoomdef", "0"), &CV::zoomdef),
    flag(k("baldef", V::Mark, "Baldef", "0"), &CV::baldef),
    flag(k("bal2def", V::Mark, "Bal2def", "0"), &CV::bal2def),
    flag(k("compdef", V::Mark, "Compdef", "1"), &CV::compdef),
    count(k("ZeroFormat", V::Item, "ZeroFormat", "0"), &configValues.ZeroFormat, 0, itemIndexMax),
    startIgnores(k("IndCompdef", V::One, "IndCompdef", "1")),
    flag(k("Stand", V::Mark, "Stand", "1"), &CV::Stand),
    flag(k("Casc", V::Mark, "Casc", nullptr), &CV::Casc),
    flag(k("Paral", V::Mark, "Paral", nullptr), &CV::Paral),
    count(k("gzlclqtype", V::Item, "Signed", "0"), &configValues.gzlclqtype, 0, itemIndexMax),
    scale(k("gzlclrange", V::Text, "Range", "1"), &CV::gzlclrange),
    scale(k("gzlclranged", V::Text, "RangeD", "1"), &CV::gzlclranged),
    startLacks(k("Dispqdef", V::Mark, "Dispq", "1")),
    startIgnores(k("Disprdef", V::Mark, "Dispr", "0")),
    flag(k("CursEn", V::Mark, "CursEn", nullptr), &CV::CursEn),
    k("CusDef", V::Item, "CusDef", "1"),
    k("CusType", V::Item, "CusType", "0"),
    count(k("iwidth", V::Text, "Iwidth", nullptr), &configuredWindowWidth, 1, windowSizeMax),
    count(k("iheight", V::Text, "Iheight", nullptr), &configuredWindowHeight, 1, windowSizeMax),
    count(k("ifreqp", V::Text, "Ifreqp", "500"), &designValues.frequencyPointCount, 1,
          graphPointCapacity),
    count(k("itimep", V::Text, "Itimep", "300"), &designValues.timePointCount, 1,
          graphPointCapacity),
    k("linstop", V::Mark, "LinStop", "0"),
    k("besequi", V::Mark, "BesEqui", "0"),
    k("delequi", V::Mark, "DelEqui", "1"),
    k("deltime", V::Mark, "DelTime", "0"),
    k("gausTrans", V::Item, "GausTrans", "0"),
    k("ndel", V::Text, "Ndel", "2"),
    k("ndel2", V::Text, "Ndel2", "2"),
    k("equirip", V::Item, "Equirip", "0"),
    k("equirip2", V::Item, "Equirip2", "0"),
    k("cosalpha", V::Item, "CosAlpha", "1"),
    k("rootraise", V::Mark, "RootRaise", "0"),
    k("datatrans", V::Mark, "DataTrans", "0"),
    k("datatrans2", V::Mark, "DataTrans2", "0"),
    k("datatrans3", V::Mark, "DataTrans3", "0"),
    k("DataRate", V::Text, "DataRate", "10"),
    k("interp", V::Item, "Interp", "1")
  };
}

// The digital design.
std::vector<ConfigKey> digitalKeys() {
  // The key is the spelling in the file and the third argument the control, and the two may
  // differ: "Prewarp" belongs to the control Alias. Renaming a control must leave the key alone,
  // or existing files lose the setting.
  return {
    k("DigType", V::Item, "Digital", "0"),
    k("FIRType", V::Item, "FIRType", "0"),
    k("Prewarp", V::Mark, "Alias", "1"),
    startLacks(k("Invarmod", V::Mark, "Invarmod", "0")),
    k("FIRtaps", V::Text, "FIRtaps", "200"),
    k("Sync", V::Mark, "SyncDroop", "0"),
    k("Syncor", V::Item, "Syncor", "0"),
    k("IIRFIR", V::Item, "IIRFIR", "0"),
    k("FIRopt", V::Item, "FIRopt", "0"),
    k("SampFreq", V::Text, "Frequency", "10")
  };
}

// The passive design and its complex terminations.
std::vector<ConfigKey> passiveKeys() {
  // "Inf" is put into the edit as text; nothing here turns it into a number. The two grids have no
  // default, so a reset does not touch their cells.
  return {
    k("Lqdef", V::Text, "Lqdef", "Inf"),
    k("Cqdef", V::Text, "Cqdef", "Inf"),
    k("GenResis", V::Text, "GenResistor", "1"),
    k("LoadResis", V::Text, "LoadResistor", "1"),
    k("GenBias", V::Mark, "GenBias", "0"),
    k("Voltage", V::Mark, "Voltage", "1"),
    k("Current", V::Mark, "Current", "0"),
    k("Qcomp", V::Mark, "Qcomp", "0"),
    k("Fshunt", V::Mark, "Fshunt", "1"),
    k("Fseries", V::Mark, "Fseries", "1"),
    k("MinInd", V::Mark, "MinInd", "0"),
    k("ZigZag", V::Mark, "ZigZag", "0"),
    k("ZigRes", V::Mark, "ZigRes", "0"),
    k("Zquen", V::Item, "Zquen", "0"),
    k("ComplexCir", V::Mark, "ComplexCir", "0"),
    k("ZdefCirRS", V::Item, "ZdefCirRS", "1"),
    k("XdefCirRS", V::Item, "XdefCirRS", "0"),
    k("ZCirRScomp", V::Mark, "ZCirRScomp", "0"),
    k("ZorCirRS", V::Text, "ZorCirRS", "2"),
    k("ZdefCirRL", V::Item, "ZdefCirRL", "1"),
    k("XdefCirRL", V::Item, "XdefCirRL", "0"),
    k("ZCirRLcomp", V::Mark, "ZCirRLcomp", "0"),
    k("ZorCirRL", V::Text, "ZorCirRL", "2"),
    k("ZtuneCir", V::Mark, "ZtuneCir", "1"),
    k("ZgridCirRS", V::TermGrid, "ZgridCirRS", nullptr),
    k("ZgridCirRL", V::TermGrid, "ZgridCirRL", nullptr)
  };
}

// The active design.
std::vector<ConfigKey> activeKeys() {
  // "Oreal" stores the mark of the control Oideal without inverting it: a 1 in the file means that
  // Oideal is checked, despite the two names.
  return {
    k("ActType", V::Item, "ActType", "0"),
    k("Orout", V::Text, "Orout", "0"),
    k("Orin", V::Text, "Orin", "Inf"),
    k("Ocin", V::Text, "Ocin", "0"),
    k("Ogain", V::Text, "Ogain", "Inf"),
    k("Obw", V::Text, "Obw", "Inf"),
    k("Oslew", V::Text, "Oslew", "Inf"),
    k("Oclip", V::Text, "Oclip", "Inf"),
    k("Oreal", V::Mark, "Oideal", "1"),
    k("Again", V::Text, "Again", "1"),
    k("Arcon", V::Text, "Arcon", "10K"),
    k("Acomp", V::Text, "Acomp", "5"),
    k("Afingain", V::Mark, "Afingain", "1"),
    k("PosPart", V::Mark, "PosPart", "0"),
    k("Tcaps", V::Mark, "Tcaps", "1"),
    k("BTalt", V::Mark, "BTalt", "0"),
    k("NTeven", V::Mark, "NTeven", "0"),
    k("Anofirst", V::Mark, "Anofirst", "1"),
    k("Anosecond", V::Mark, "Anosecond", "1"),
    k("hiloapprox", V::Mark, "HiLoApprox", "0"),
    k("hilostages", V::Mark, "HiLoStages", "0"),
    k("Acompyes", V::Mark, "Acompyes", "0")
  };
}

// The switched-capacitor design.
std::vector<ConfigKey> switchedCapacitorKeys() {
  // As with Oreal, "SWreal" carries the mark of SWideal unchanged. A default may include a unit,
  // as in "1 pF", since it goes into the edit as text.
  return {
    k("SWrout", V::Text, "SWrout", "0"),
    k("SWrin", V::Text, "SWrin", "Inf"),
    k("SWcin", V::Text, "SWcin", "0"),
    k("SWgain", V::Text, "SWgain", "Inf"),
    k("SWslew", V::Text, "SWslew", "Inf"),
    k("SWclip", V::Text, "SWclip", "Inf"),
    k("SWreal", V::Mark, "SWideal", "1"),
    k("SwitchType", V::Item, "SwitchType", "0"),
    k("SwDigital", V::Item, "SwDigital", "0"),
    k("Sgain", V::Text, "Sgain", "1"),
    k("Sccon", V::Text, "Sccon", "1 pF"),
    k("Srate", V::Text, "Srate", "10"),
    k("Sfingain", V::Mark, "Sfingain", "1"),
    k("Snofirst", V::Mark, "Snofirst", "0"),
    k("Shilostages", V::Mark, "SHiLoStages", "0"),
    k("Lanalog", V::Mark, "Lanalog", "0"),
    k("SwAlias", V::Mark, "SwAlias", "1"),
    k("SwFIRopt", V::Item, "SwFIRopt", "0"),
    k("SwFIRType", V::Item, "SwFIRType", "0"),
    k("SwFir", V::Mark, "SwFir", "0")
  };
}

// The transmission-line design.
std::vector<ConfigKey> transmissionLineKeys() {
  // Several keys share one edit here. "ETsego" and "ETSo" both fill ETSo, so the later line in the
  // file wins. The second ETSo row makes the writer repeat the line; on the page only the first
  // row registers an action, which runs for both lines. ETVo is written as the edit's text, but on
  // reading a value with a per cent sign is converted first.
  return {
    k("ETcomb", V::Mark, "ETcomb", "0"),
    k("ETsegs", V::Mark, "ETsegs", "0"),
    k("ETtheta", V::Mark, "ETtheta", "0"),
    k("Tseries", V::Mark, "Tseries", "1"),
    k("Tshunt", V::Mark, "Tshunt", "1"),
    k("ETSo", V::Text, "ETSo", "0"),
    readOnly(k("ETsego", V::Text, "ETSo", nullptr)),
    k("ETVo", V::Permittivity, "ETVo", "1"),
    k("ETRg", V::Text, "ETRg", "1"),
    k("ETRl", V::Text, "ETRl", "1"),
    also(k("ETnull", V::Text, "ETnull", "5"), "DTnull"),
    // The alias frequency a second time; the page takes it from the ETnull line.
    startLacks(notReadBack(k("DTnull", V::Text, "ETnull", nullptr))),
    // The segment length a second time, as the file has always had it.
    notReadBack(k("ETSo", V::Text, "ETSo", nullptr)),
    k("ETunits", V::Item, "ETunits", "0"),
    k("ETvolt", V::Mark, "ETvolt", "1"),
    k("ETcur", V::Mark, "ETcur", "0"),
    k("ETlq", V::Text, "ETlq", "Inf"),
    k("ETcq", V::Text, "ETcq", "Inf"),
    k("ETls", V::Text, "ETls", "0"),
    k("ETcs", V::Text, "ETcs", "0"),
    k("ETlp", V::Text, "ETlp", "Inf"),
    k("ETcp", V::Text, "ETcp", "Inf"),
    k("Tquen", V::Item, "Tquen", "0"),
    k("ETRo", V::Text, "ETRo", "0"),
    k("ETGo", V::Text, "ETGo", "0"),
    k("ETstripthick", V::Text, "Strip_Thick", "2.54 uM"),
    k("ETdielheight", V::Text, "Diel_Height", "1.27 mM"),
    k("ETphystype", V::Item, "PhysType", "0"),
    k("ETtxparsel", V::Item, "TxParSel", "0")
  };
}

// The custom magnitude.
std::vector<ConfigKey> customMagnitudeKeys() {
  // "MagCustom" is only read and selects in the same group as "Custom"; if a file has both, the
  // later line decides. "MagGrid" never appears in the file under its bare name: the column digit
  // and the row index are appended, as in "MagGrid0[1]".
  return {
    k("MagOrder", V::Text, "MagOrder", "3"),
    k("MaxQ", V::Text, "MaxQ", "2.0"),
    k("MinQ", V::Text, "MinQ", "0.25"),
    k("MagZ", V::Text, "MagZ", "0"),
    k("Zeromin", V::Text, "Zeromin", "1.0"),
    k("Zeromax", V::Text, "Zeromax", "10.0"),
    k("MagTrZ", V::Mark, "MagTrZ", "0"),
    k("Custom", V::Item, "Custom", "0"),
    readOnly(k("MagCustom", V::Item, "Custom", nullptr)),
    k("MagGrid", V::MagGrid, "MagGrid", nullptr)
  };
}

// The complex terminations of line circuits.
std::vector<ConfigKey> lineTerminationKeys() {
  // Mirrors the termination rows of the passive design with Trn in place of Cir. In both sets a
  // grid cell is one entry with a packed index: on reading, "ZgridTrnRS[200001]" is row 2, column
  // 1.
  return {
    k("ComplexTrn", V::Mark, "ComplexTrn", "0"),
    k("ZdefTrnRS", V::Item, "ZdefTrnRS", "1"),
    k("XdefTrnRS", V::Item, "XdefTrnRS", "0"),
    k("ZTrnRScomp", V::Mark, "ZTrnRScomp", "0"),
    k("ZorTrnRS", V::Text, "ZorTrnRS", "2"),
    k("ZdefTrnRL", V::Item, "ZdefTrnRL", "1"),
    k("XdefTrnRL", V::Item, "XdefTrnRL", "0"),
    k("ZTrnRLcomp", V::Mark, "ZTrnRLcomp", "0"),
    k("ZorTrnRL", V::Text, "ZorTrnRL", "2"),
    k("ZtuneTrn", V::Mark, "ZtuneTrn", "1"),
    k("ZgridTrnRS", V::TermGrid, "ZgridTrnRS", nullptr),
    k("ZgridTrnRL", V::TermGrid, "ZgridTrnRL", nullptr)
  };
}

// Every key in the order the file writes them, the real-time list last.
std::vector<ConfigKey> buildKeys() {
  std::vector<ConfigKey> keys;
  using Group = std::vector<ConfigKey> (*)();
  // The order of this list is the order of lines in the file. A new group must be added here, or
  // its keys are neither read nor written.
  for (Group group : {designParameterKeys, displayKeys, digitalKeys, passiveKeys, activeKeys, switchedCapacitorKeys,
                      transmissionLineKeys, customMagnitudeKeys, lineTerminationKeys}) {
    std::vector<ConfigKey> part = group();
    keys.insert(keys.end(), part.begin(), part.end());
  }
  // Must remain the last row: the reader accepts this setting only from the final entry of a file,
  // so a key written after it would make the setting be ignored.
  keys.push_back(k("allrts", V::Realtime, "RTS", "0"));
  return keys;
}
}  // namespace

const std::vector<ConfigKey>& ConfigKeys() {
  // Built on the first call and kept until the program ends, so callers may hold the reference and
  // pointers into it. Rows keep addresses of variables, not their values, so a change made to a
  // variable later does not make the list stale.
  static const std::vector<ConfigKey> keys = buildKeys();
  return keys;
}
