#include "app/configfile.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/engnumbers.h"
#include "app/formcontrols.h"
#include "app/plainnumbers.h"
#include "app/startup.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "records/data.h"

namespace {

// The separator is looked for from the second character to the 101st.
constexpr std::size_t separatorFirst = 1;
constexpr std::size_t separatorLast = 100;
// The opening bracket of an index, from the key's second character to its 100th.
constexpr std::size_t bracketLast = 99;
// A termination grid's index packs row * 100000 + column.
constexpr long long gridRowFactor = 100000;
// Termination grids take frequency, resistance and reactance columns.
constexpr int terminationColumns = 3;

// Leading blanks, an optional sign, decimal digits; false without digits. Saturates.
bool readIndex(std::string_view text, long long& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t first = i;
  long long v = 0;
  constexpr long long top = std::numeric_limits<long long>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int d = text[i] - '0';
    v = (v > (top - d) / 10) ? top : v * 10 + d;
  }
  if (i == first) return false;
  out = negative ? -v : v;
  return true;
}

void splitKey(ConfigEntry& e) {
  const std::size_t bracket = e.key.find('[', 1);
  if (bracket == std::string::npos || bracket > bracketLast) {
    e.keyProper = e.key;
    return;
  }
  e.keyProper = e.key.substr(0, bracket);
  const std::size_t close = e.key.find(']', bracket + 1);
  if (close == std::string::npos) return;
  e.hasIndex = readIndex(std::string_view(e.key).substr(bracket + 1, close - bracket - 1), e.index);
}

}  // namespace

ConfigText ParseConfigText(std::string_view text) {
  ConfigText out;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    ++line;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view row = text.substr(start, end - start);
    start = end + 1;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (row.size() > configLineLimit) {
      out.problems.push_back("line " + std::to_string(line) + ": longer than 64 KB, skipped");
      continue;
    }
    if (row.size() <= separatorFirst) continue;
    const std::size_t sign = row.substr(0, separatorLast + 1).find('=', separatorFirst);
    if (sign == std::string_view::npos) continue;
    ConfigEntry e;
    e.line = line;
    e.key = std::string(row.substr(0, sign));
    e.value = std::string(row.substr(sign + 1));
    splitKey(e);
    out.entries.push_back(std::move(e));
  }
  return out;
}

namespace {

using Action = std::function<void(const ConfigEntry&)>;

class Applier {
 public:
  Applier(TForm& form, std::string& errors) : form_(form), errors_(errors) {}

  void bad(const ConfigEntry& e, const std::string& why) {
    errors_ += "morvane.ini line " + std::to_string(e.line) + ": " + e.key + "=" +
               shortened(e.value) + ": " + why + "; the factory value stays\n";
  }

  void radio(const char* key, const std::string& name) {
    TRadioGroup& g = NamedControl<TRadioGroup>(form_, name);
    add(key, [this, &g](const ConfigEntry& e) {
      const int i = ReadPlainInteger(e.value);
      if (i < 0 || i >= g.Items()->Count())
        return bad(e, "item " + std::to_string(i) + " outside 0.." +
                          std::to_string(g.Items()->Count() - 1));
      g.setItemIndex(i);
    });
  }
  void check(const char* key, const std::string& name) {
    TCheckBox& b = NamedControl<TCheckBox>(form_, name);
    add(key, [&b](const ConfigEntry& e) { b.setChecked(ReadPlainInteger(e.value) != 0); });
  }
  void text(const char* key, const std::string& name) {
    TEdit& t = NamedControl<TEdit>(form_, name);
    add(key, [&t](const ConfigEntry& e) { t.setText(e.value); });
  }
  void flag(const char* key, designflag& target) {
    add(key, [&target](const ConfigEntry& e) { target = ReadPlainInteger(e.value) != 0 ? 1 : 0; });
  }
  void count(const char* key, int& target, int lo, int hi) {
    add(key, [this, &target, lo, hi](const ConfigEntry& e) {
      const int v = ReadPlainInteger(e.value);
      if (v < lo || v > hi)
        return bad(e, std::to_string(v) + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
      target = v;
    });
  }
  void scale(const char* key, double& target) {
    add(key, [this, &target](const ConfigEntry& e) {
      const double v = ReadPlainReal(e.value);
      if (!std::isfinite(v) || v == 0.0) return bad(e, "not a finite, non-zero scale");
      target = v;
    });
  }
  void ignore(const char* key) {
    add(key, [](const ConfigEntry&) {});
  }
  void grid(const char* key, const std::string& name, int column) {
    TStringGrid& g = NamedControl<TStringGrid>(form_, name);
    grids_.emplace(key, [this, &g, column](const ConfigEntry& e) {
      if (!e.hasIndex) return bad(e, "no row index");
      cell(e, g, e.index, column);
    });
  }
  void packedGrid(const char* key, const std::string& name) {
    TStringGrid& g = NamedControl<TStringGrid>(form_, name);
    grids_.emplace(key, [this, &g](const ConfigEntry& e) {
      if (!e.hasIndex) return bad(e, "no row and column index");
      if (e.index < 0) return bad(e, "negative index");
      const long long column = e.index % gridRowFactor;
      if (column >= terminationColumns)
        return bad(e, "column " + std::to_string(column) + " outside 0.." +
                          std::to_string(terminationColumns - 1));
      cell(e, g, e.index / gridRowFactor, int(column));
    });
  }
  void velocity(const char* key, const std::string& name) {
    TEdit& t = NamedControl<TEdit>(form_, name);
    add(key, [this, &t](const ConfigEntry& e) {
      // An old entry gives the velocity in per cent of light; the edit holds the relative
      // permittivity 10000 / v^2.
      if (e.value.substr(0, 11).find('%') == std::string::npos) return t.setText(e.value);
      const long double v = ParseEngValue(e.value);
      if (!(v != 0.0L) || !std::isfinite(v)) return bad(e, "a velocity of 0 per cent");
      const long double permittivity = 10000.0L / (v * v);
      if (!std::isfinite(permittivity)) return bad(e, "a velocity too small");
      t.setText(FormatEngValueDouble(double(permittivity), 3, true, ""));
    });
  }

  // Every action of the key runs (a key listed twice acts twice); grid keys match by the
  // key without its index.
  void apply(const ConfigEntry& e) {
    const auto [first, last] = plain_.equal_range(e.key);
    for (auto it = first; it != last; ++it) it->second(e);
    const auto [gridFirst, gridLast] = grids_.equal_range(e.keyProper);
    for (auto it = gridFirst; it != gridLast; ++it) it->second(e);
  }

 private:
  void add(const char* key, Action a) { plain_.emplace(key, std::move(a)); }
  void cell(const ConfigEntry& e, TStringGrid& g, long long row, int column) {
    if (row < 1 || row >= g.RowCount())
      return bad(e, "row " + std::to_string(row) + " outside 1.." + std::to_string(g.RowCount() - 1));
    if (column >= g.ColCount()) return bad(e, "the grid has no column " + std::to_string(column));
    g.setCells(column, int(row), e.value);
  }
  static std::string shortened(const std::string& v) {
    return v.size() <= 40 ? v : v.substr(0, 40) + "...";
  }

  TForm& form_;
  std::string& errors_;
  std::unordered_multimap<std::string, Action> plain_;
  std::unordered_multimap<std::string, Action> grids_;
};

}  // namespace

namespace {

using Pair = std::pair<const char*, const char*>;  // key, control name

// Keys whose value is a radio group's item index.
constexpr Pair radioKeys[] = {
    {"FilterType", "FilType"},   {"FilterClass", "HiLoPass"}, {"RadHz", "RadHz"},
    {"PassBand", "BWcorners"},   {"StopBand", "StopBand"},    {"DipType", "DipType"},
    {"AnalogorDigital", "FilImp"}, {"Zquen", "Zquen"},        {"DigType", "Digital"},
    {"FIRType", "FIRType"},      {"Syncor", "Syncor"},        {"IIRFIR", "IIRFIR"},
    {"FIRopt", "FIRopt"},        {"CusDef", "CusDef"},        {"CusType", "CusType"},
    {"cosalpha", "CosAlpha"},    {"MagCustom", "Custom"},     {"Custom", "Custom"},
    {"ActType", "ActType"},      {"SwitchType", "SwitchType"}, {"SwDigital", "SwDigital"},
    {"SwFIRType", "SwFIRType"},  {"SwFIRopt", "SwFIRopt"},    {"SwFIRopt", "SwFIRopt"},
    {"ETphystype", "PhysType"},  {"ETtxparsel", "TxParSel"},  {"Tquen", "Tquen"},
    {"ETunits", "ETunits"},      {"interp", "Interp"},        {"gausTrans", "GausTrans"},
    {"equirip", "Equirip"},      {"equirip2", "Equirip2"},    {"ZdefCirRS", "ZdefCirRS"},
    {"XdefCirRS", "XdefCirRS"},  {"ZdefCirRL", "ZdefCirRL"},  {"XdefCirRL", "XdefCirRL"},
    {"ZdefTrnRS", "ZdefTrnRS"},  {"XdefTrnRS", "XdefTrnRS"},  {"ZdefTrnRL", "ZdefTrnRL"},
    {"XdefTrnRL", "XdefTrnRL"},
};

// Keys whose value is a check box's mark.
constexpr Pair checkKeys[] = {
    {"Equal", "Equal"},         {"Equw", "Equw"},           {"StandardCut", "StandardCut"},
    {"GenBias", "GenBias"},     {"EvenOrder", "EvenOrder"}, {"Asymmetric", "Asymmetric"},
    {"SetSource", "SetSource"}, {"SourceCmp", "SourceCmp"}, {"Voltage", "Voltage"},
    {"Current", "Current"},     {"Qcomp", "Qcomp"},         {"Fseries", "Fseries"},
    {"Fshunt", "Fshunt"},       {"MinInd", "MinInd"},       {"ZigZag", "ZigZag"},
    {"ZigRes", "ZigRes"},       {"Prewarp", "Alias"},       {"Sync", "SyncDroop"},
    {"rootraise", "RootRaise"}, {"datatrans", "DataTrans"}, {"datatrans2", "DataTrans2"},
    {"datatrans3", "DataTrans3"}, {"MagTrZ", "MagTrZ"},     {"Oreal", "Oideal"},
    {"Afingain", "Afingain"},   {"PosPart", "PosPart"},     {"Tcaps", "Tcaps"},
    {"BTalt", "BTalt"},         {"NTeven", "NTeven"},       {"Anofirst", "Anofirst"},
    {"Anosecond", "Anosecond"}, {"hiloapprox", "HiLoApprox"}, {"hilostages", "HiLoStages"},
    {"Acompyes", "Acompyes"},   {"SWreal", "SWideal"},      {"Sfingain", "Sfingain"},
    {"Snofirst", "Snofirst"},   {"Shilostages", "SHiLoStages"}, {"Lanalog", "Lanalog"},
    {"SwAlias", "SwAlias"},     {"SwFir", "SwFir"},         {"Tseries", "Tseries"},
    {"Tshunt", "Tshunt"},       {"ETcomb", "ETcomb"},       {"ETsegs", "ETsegs"},
    {"ETtheta", "ETtheta"},     {"ETvolt", "ETvolt"},       {"ETcur", "ETcur"},
    {"linstop", "LinStop"},     {"besequi", "BesEqui"},     {"delequi", "DelEqui"},
    {"deltime", "DelTime"},     {"ComplexCir", "ComplexCir"}, {"ComplexTrn", "ComplexTrn"},
    {"ZCirRScomp", "ZCirRScomp"}, {"ZCirRLcomp", "ZCirRLcomp"}, {"ZtuneCir", "ZtuneCir"},
    {"ZTrnRScomp", "ZTrnRScomp"}, {"ZTrnRLcomp", "ZTrnRLcomp"}, {"ZtuneTrn", "ZtuneTrn"},
};

// Keys whose value becomes an edit's text.
constexpr Pair textKeys[] = {
    {"Order", "Order"},       {"Ntaps", "Ntaps"},       {"Nataps", "Nataps"},
    {"OrderHi", "OrderHi"},   {"F1val", "F1"},          {"F2val", "F2"},
    {"F3val", "F3"},          {"F4val", "F4"},          {"BWdval", "BWd"},
    {"Dcen1val", "Dcen1"},    {"Dcen2val", "Dcen2"},    {"Dbw1val", "Dbw1"},
    {"Dbw2val", "Dbw2"},      {"Ripple", "Ripple"},     {"RipRat", "RipRat"},
    {"Nequ", "Nequ"},         {"Equdb", "Equdb"},       {"CutOffAtten", "CutOffAtten"},
    {"MinFreq", "Minf"},      {"MaxFreq", "Maxf"},      {"MinTime", "Mint"},
    {"MaxTime", "Maxt"},      {"GenResis", "GenResistor"}, {"LoadResis", "LoadResistor"},
    {"FIRtaps", "FIRtaps"},   {"SampFreq", "Frequency"}, {"Lqdef", "Lqdef"},
    {"Cqdef", "Cqdef"},       {"ETcq", "ETcq"},         {"ETlq", "ETlq"},
    {"ETcs", "ETcs"},         {"ETls", "ETls"},         {"ETcp", "ETcp"},
    {"ETlp", "ETlp"},         {"AlpCos", "AlpCos"},     {"MagOrder", "MagOrder"},
    {"MaxQ", "MaxQ"},         {"MinQ", "MinQ"},         {"MagZ", "MagZ"},
    {"Zeromin", "Zeromin"},   {"Zeromax", "Zeromax"},   {"Orout", "Orout"},
    {"Orin", "Orin"},         {"Ocin", "Ocin"},         {"Ogain", "Ogain"},
    {"Obw", "Obw"},           {"Oslew", "Oslew"},       {"Oclip", "Oclip"},
    {"Again", "Again"},       {"Arcon", "Arcon"},       {"Acomp", "Acomp"},
    {"SWrout", "SWrout"},     {"SWrin", "SWrin"},       {"SWcin", "SWcin"},
    {"SWgain", "SWgain"},     {"SWslew", "SWslew"},     {"SWclip", "SWclip"},
    {"Sgain", "Sgain"},       {"Sccon", "Sccon"},       {"Srate", "Srate"},
    {"ETnull", "ETnull"},     {"ETnull", "DTnull"},     {"ETRo", "ETRo"},
    {"ETGo", "ETGo"},         {"ETstripthick", "Strip_Thick"}, {"ETdielheight", "Diel_Height"},
    {"ETsego", "ETSo"},       {"ETSo", "ETSo"},         {"ETRg", "ETRg"},
    {"ETRl", "ETRl"},         {"DataRate", "DataRate"}, {"ndel", "Ndel"},
    {"ndel2", "Ndel2"},       {"ZorCirRS", "ZorCirRS"}, {"ZorCirRL", "ZorCirRL"},
    {"ZorTrnRS", "ZorTrnRS"}, {"ZorTrnRL", "ZorTrnRL"},
};

using FlagField = designflag ConfigurationValues::*;
constexpr std::pair<const char*, FlagField> flagKeys[] = {
    {"basedef", &ConfigurationValues::basedef},     {"magdef", &ConfigurationValues::magdef},
    {"phasedef", &ConfigurationValues::phasedef},   {"delaydef", &ConfigurationValues::delaydef},
    {"dBdef", &ConfigurationValues::dBdef},         {"degdef", &ConfigurationValues::degdef},
    {"magrdef", &ConfigurationValues::magrdef},     {"phaserdef", &ConfigurationValues::phaserdef},
    {"delayrdef", &ConfigurationValues::delayrdef}, {"dBrdef", &ConfigurationValues::dBrdef},
    {"degrdef", &ConfigurationValues::degrdef},     {"magzdef", &ConfigurationValues::magzdef},
    {"phasezdef", &ConfigurationValues::phasezdef}, {"delayzdef", &ConfigurationValues::delayzdef},
    {"dBzdef", &ConfigurationValues::dBzdef},       {"degzdef", &ConfigurationValues::degzdef},
    {"stepdef", &ConfigurationValues::stepdef},     {"rampdef", &ConfigurationValues::rampdef},
    {"impulsedef", &ConfigurationValues::impulsedef}, {"zoomdef", &ConfigurationValues::zoomdef},
    {"baldef", &ConfigurationValues::baldef},       {"bal2def", &ConfigurationValues::bal2def},
    {"compdef", &ConfigurationValues::compdef},     {"Stand", &ConfigurationValues::Stand},
    {"Casc", &ConfigurationValues::Casc},           {"Paral", &ConfigurationValues::Paral},
    {"CursEn", &ConfigurationValues::CursEn},
};

// Item indexes of dialogs built elsewhere: those dialogs check them against their items.
constexpr int itemIndexMax = 1000;

void buildTables(Applier& a) {
  for (const auto& [key, name] : radioKeys) a.radio(key, name);
  for (const auto& [key, name] : checkKeys) a.check(key, name);
  for (const auto& [key, name] : textKeys) a.text(key, name);
  for (const auto& [key, field] : flagKeys) a.flag(key, configValues.*field);
  a.flag("logdef", logFrequencyAxis);
  a.count("sigdigdef", configValues.sigdigdef, 1, significantDigitsMax);
  a.count("ZeroFormat", configValues.ZeroFormat, 0, itemIndexMax);
  a.count("gzlclqtype", configValues.gzlclqtype, 0, itemIndexMax);
  a.count("iwidth", configuredWindowWidth, 1, windowSizeMax);
  a.count("iheight", configuredWindowHeight, 1, windowSizeMax);
  a.count("ifreqp", frequencyPointCount, 1, graphPointCapacity);
  a.count("itimep", timePointCount, 1, graphPointCapacity);
  a.scale("gzlclrange", configValues.gzlclrange);
  a.scale("gzlclranged", configValues.gzlclranged);
  a.ignore("IndCompdef");
  a.ignore("Disprdef");
  a.velocity("ETVo", "ETVo");
  a.grid("MagGrid0", "MagGrid", 0);
  a.grid("MagGrid1", "MagGrid", 1);
  for (const char* g : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"}) a.packedGrid(g, g);
}

void emptyBelowHeader(TStringGrid& g, int columns) {
  for (int r = 1; r < g.RowCount(); ++r)
    for (int c = 0; c < columns; ++c) g.setCells(c, r, "");
}

}  // namespace

void ApplyConfigEntries(TForm& mainForm, const ConfigText& parsed, std::string& errors) {
  for (const std::string& p : parsed.problems) errors += "morvane.ini " + p + "\n";
  Applier applier(mainForm, errors);
  buildTables(applier);

  // From here on the tables hold only what the file supplies.
  emptyBelowHeader(NamedControl<TStringGrid>(mainForm, "MagGrid"), 2);
  for (const char* g : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"})
    emptyBelowHeader(NamedControl<TStringGrid>(mainForm, g), terminationColumns);

  for (const ConfigEntry& e : parsed.entries) applier.apply(e);

  // The page writes "allrts" last; only the file's last entry sets real-time updates.
  if (!parsed.entries.empty() && parsed.entries.back().key == "allrts")
    realTimeUpdates = ReadPlainInteger(parsed.entries.back().value) != 0 ? 1 : 0;
}
