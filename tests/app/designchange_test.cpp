// Design-change invalidation: which valid marks a design change and each family's
// invalidator clear and which they leave, the suppression and the skipped re-application,
// and what the re-application of the main window's edits sees of the guards.
#include "app/designchange.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"

namespace {

// Indexed by the number of the family, as in MarkFamily(f), so the order must match the
// enumeration. A name in the wrong place would report a cleared mark under another family.
constexpr const char* kFamilyNames[markFamilyCount] = {
    "Frequency",         "PoleZero",          "Digital",         "Time",
    "Passive",           "TxLine",            "Active",          "SwitchedCap",
    "ActiveFreqGraphs",  "SwitchedCapFreqGraphs", "ActiveTimeGraphs", "SwitchedCapTimeGraphs",
    "PassiveFreqGraphs", "PassiveTimeGraphs", "TxLineFreqGraphs", "TxLineTimeGraphs",
    "ClassChange"};

// One mark: the bytes that hold it (all set while the result is current).
struct Mark {
  std::string name;
  std::vector<unsigned char*> bytes;
};

// The edit flags of one graph count as a single mark. If an invalidator clears some of them and
// leaves others, cleared reports the mark as cleared in part.
std::vector<unsigned char*> editFlagsOf(data& g) {
  return {&g.polesEdited, &g.zerosEdited, &g.setsChanged, &g.rootsMoved, &g.rootGrabbed,
          &g.editPending};
}

// Stand-ins for the windows that hold marks of each family.
unsigned char windowMark[markFamilyCount];
unsigned char equalizerCount;  // equalizerZeros.count is an int; mirrored through this

// Lists the marks by name with pointers to the global bytes behind them. The fixture sets, reads
// and restores the results through these pointers, so a new mark needs just an entry here and its
// name in the families that clear it.
std::vector<Mark> allMarks() {
  std::vector<Mark> m = {
      {"classicalProto", {&classicalProto.valid}},
      {"protoFunction", {&protoFunction.valid}},
      {"protoCompanion", {&protoCompanion.valid}},
      {"workingFunction", {&workingFunction.valid}},
      {"sfuncFunction", {&sfuncFunction.valid}},
      {"ladderFunction", {&ladderFunction.valid}},
      {"reflectionWork", {&reflectionWork.valid}},
      {"reflectionFunction", {&reflectionFunction.valid}},
      {"discreteFunction", {&discreteFunction.valid}},
      {"zfuncFunction", {&zfuncFunction.valid}},
      {"zfuncFunction2", {&zfuncFunction2.valid}},
      {"sfuncProtoStandard.factored", {&sfuncProtoStandard.factored.valid}},
      {"zfuncStandard", {&zfuncStandard.valid}},
      {"zfuncCascade", {&zfuncCascade.valid}},
      {"zfuncParallel", {&zfuncParallel.valid}},
      {"zfuncCascade2", {&zfuncCascade2.valid}},
      {"zfuncParallel2", {&zfuncParallel2.valid}},
      {"discreteCascade", {&discreteCascade.valid}},
      {"discreteParallel", {&discreteParallel.valid}},
      {"workingCascade.repeatedPoles", {&workingCascade.repeatedPoles}},
      {"workingParallel.repeatedPoles", {&workingParallel.repeatedPoles}},
      {"discreteCascade.repeatedPoles", {&discreteCascade.repeatedPoles}},
      {"discreteParallel.repeatedPoles", {&discreteParallel.repeatedPoles}},
      {"firTaps", {&firTaps.flag}},
      {"protoZeros", {&protoZeros.flag}},
      {"equalizerZeros", {&equalizerCount}},
      {"sPlaneGraph", {&sPlaneGraph.valid}},
      {"sPlaneBaseGraph", {&sPlaneBaseGraph.valid}},
      {"zPlaneGraph", {&zPlaneGraph.valid}},
      {"zPlaneBaseGraph", {&zPlaneBaseGraph.valid}},
      {"protoPlaneGraph", {&protoPlaneGraph.valid}},
      {"protoPlaneBaseGraph", {&protoPlaneBaseGraph.valid}},
      {"sPlaneGraph.edits", editFlagsOf(sPlaneGraph)},
      {"zPlaneGraph.edits", editFlagsOf(zPlaneGraph)},
      {"protoPlaneGraph.edits", editFlagsOf(protoPlaneGraph)},
      // Never cleared by a design change: rebuilt from what is cleared, or not a result.
      {"ladderFunction2", {&ladderFunction2.valid}},
      {"sfuncStandard", {&sfuncStandard.valid}},
      {"sfuncCascade", {&sfuncCascade.valid}},
      {"customCascade", {&customCascade.valid}},
      {"preciseProto", {&preciseProto.valid}},
      {"passiveCircuitStates", {&passiveCircuitStates[0].valid}},
  };
  // One mark covers the circuits of all variants, so a single slot left valid shows up as cleared
  // in part.
  Mark slots{"circuitSlots", {}};
  for (auto& variants : circuitSlots)
    for (circuit& c : variants) slots.bytes.push_back(&c.valid);
  m.push_back(slots);
  // The circuit kinds share one array. Indices 0 to 7 belong to the active family and those from 8
  // on to the switched-capacitor family, which different invalidators clear.
  Mark active{"activeKinds", {}}, switched{"switchedCapKinds", {}};
  for (int k = 0; k < activeCircuitKinds; ++k)
    (k < 8 ? active : switched).bytes.push_back(&activeCircuitStates[k].valid);
  m.push_back(active);
  m.push_back(switched);
  for (int f = 0; f < markFamilyCount; ++f)
    m.push_back({std::string("win:") + kFamilyNames[f], {&windowMark[f]}});
  return m;
}

// The tests work in one pattern: setAll marks everything current, an invalidator runs, and cleared
// names what it took away. Comparing whole sets finds a mark cleared by mistake as well as one
// left standing.
class DesignChange : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesignValues();
    // Saves the bytes in one flat list, walking the marks in the order TearDown uses to put them
    // back. The two walks must stay alike, or bytes would go to the wrong marks.
    for (Mark& m : marks_)
      for (unsigned char* b : m.bytes) kept_.push_back(*b);
    // These two are not byte marks in the list in their own form, so they are saved and restored
    // by themselves.
    keptEqualizerZeros_ = equalizerZeros;
    keptLadderSynthesisOk_ = ladderSynthesisOk;
    // Plays an open window for each family: its clearer sets one byte to 0, which shows whether
    // the family was told. The handles are kept so that the clearers can be removed again.
    for (int f = 0; f < markFamilyCount; ++f)
      handles_.push_back(AddWindowMarks(MarkFamily(f), [f] { windowMark[f] = 0; }));
  }
  // Every mark as the test found it: the caches a test marks valid hold no real results,
  // and a later test of the same process must not take them for some.
  void TearDown() override {
    std::size_t i = 0;
    for (Mark& m : marks_)
      for (unsigned char* b : m.bytes) *b = kept_[i++];
    equalizerZeros = keptEqualizerZeros_;
    ladderSynthesisOk = keptLadderSynthesisOk_;
    // The registered clearers and callbacks outlast the fixture. Some callbacks hold references to
    // variables of a finished test, so they must be gone before another test makes a design
    // change.
    for (int h : handles_) RemoveWindowMarks(h);
    SetDesignChangeReapply({});
    SetDesignChangedObserver({});
    ResetDesignValues();
  }

  void setAll() {
    for (Mark& m : marks_)
      for (unsigned char* b : m.bytes) *b = 1;
    equalizerZeros.count = 3;
    // This flag works the other way round from the marks: invalidating the passive results sets it
    // to 1, so it starts at 0 here to make the change visible.
    ladderSynthesisOk = 0;
  }
  // The names of the marks found cleared; a mark cleared in part is reported as such.
  std::set<std::string> cleared() {
    // Refreshes the byte that stands for the count. setAll wrote 1 to it directly, and without
    // this line a cleared equalizer would go unnoticed.
    equalizerCount = equalizerZeros.count != 0;
    std::set<std::string> out;
    for (Mark& m : marks_) {
      int zeros = 0;
      // Counts the cleared bytes of the mark. If all are zero, its plain name goes out; with 3 of
      // 6 zero, the name gets a suffix that matches no expected set, so the comparison fails and
      // shows which mark it was.
      for (unsigned char* b : m.bytes) zeros += *b == 0;
      if (zeros == int(m.bytes.size())) out.insert(m.name);
      else if (zeros != 0) out.insert(m.name + " (in part)");
    }
    return out;
  }

  std::vector<Mark> marks_ = allMarks();
  std::vector<unsigned char> kept_;
  rootl keptEqualizerZeros_;
  designflag keptLadderSynthesisOk_ = 0;
  std::vector<int> handles_;
};

using Names = std::set<std::string>;

// The frequency family reaches beyond its own windows, to the frequency graphs of the active,
// passive, line and switched-capacitor circuits.
const Names kFrequency = {"win:Frequency", "win:ActiveFreqGraphs", "win:PassiveFreqGraphs",
                          "win:TxLineFreqGraphs", "win:SwitchedCapFreqGraphs"};
const Names kTime = {"win:Time", "win:PassiveTimeGraphs", "win:TxLineTimeGraphs",
                     "win:ActiveTimeGraphs", "win:SwitchedCapTimeGraphs"};
const Names kPoleZero = {"sPlaneGraph",       "sPlaneBaseGraph",   "zPlaneGraph",
                         "zPlaneBaseGraph",   "protoPlaneGraph",   "protoPlaneBaseGraph",
                         "sPlaneGraph.edits", "zPlaneGraph.edits", "protoPlaneGraph.edits",
                         "workingFunction",   "win:PoleZero"};
// Overlaps with the pole-zero set in workingFunction, zPlaneGraph and its edits. zPlaneBaseGraph
// is not in this set, so a digital invalidation must leave it standing.
const Names kDigital = {"firTaps",       "win:Digital",     "discreteFunction", "workingFunction",
                        "zfuncFunction", "zfuncFunction2",  "zfuncStandard",    "zfuncCascade",
                        "zfuncParallel", "zfuncCascade2",   "zfuncParallel2",   "discreteCascade",
                        "discreteParallel", "zPlaneGraph", "zPlaneGraph.edits"};
const Names kActive = {"win:Active", "activeKinds", "win:ActiveFreqGraphs",
                       "win:ActiveTimeGraphs"};
// The slots and the reflection function are process-wide; the three other names belong to windows.
// The difference matters in the suppressed case further down.
const Names kPassive = {"win:Passive", "circuitSlots", "reflectionFunction",
                        "win:PassiveFreqGraphs", "win:PassiveTimeGraphs"};
const Names kTxLine = {"win:TxLine", "win:TxLineFreqGraphs", "win:TxLineTimeGraphs"};

// Merges the sets and drops duplicates, so overlapping families can be listed without care for the
// marks they share.
Names unite(std::initializer_list<Names> sets) {
  Names u;
  for (const Names& s : sets) u.insert(s.begin(), s.end());
  return u;
}

// Takes in the whole digital set, so invalidating the switched-capacitor results has to clear the
// sampled functions and the FIR taps too.
const Names kSwitchedCap =
    unite({kDigital, {"win:SwitchedCap", "switchedCapKinds", "discreteFunction",
                      "win:SwitchedCapFreqGraphs", "win:SwitchedCapTimeGraphs"}});

struct Case {
  const char* name;
  void (*run)();
  Names clears;
};

TEST_F(DesignChange, EachInvalidatorClearsExactlyItsFamily) {
  const Case cases[] = {
      {"Frequency", InvalidateFrequencyResults, kFrequency},
      {"Time", InvalidateTimeResults, kTime},
      {"PoleZero", InvalidatePoleZeroResults, kPoleZero},
      {"Digital", InvalidateDigitalResults, kDigital},
      {"Active", InvalidateActiveResults, kActive},
      {"SwitchedCap", InvalidateSwitchedCapResults, kSwitchedCap},
      {"Passive", InvalidatePassiveResults, kPassive},
      {"TxLine", InvalidateTxLineResults, kTxLine},
      {"ActiveFreqGraphs", InvalidateActiveFreqGraphs, {"win:ActiveFreqGraphs"}},
      {"SwitchedCapFreqGraphs", InvalidateSwitchedCapFreqGraphs, {"win:SwitchedCapFreqGraphs"}},
      {"ActiveTimeGraphs", InvalidateActiveTimeGraphs, {"win:ActiveTimeGraphs"}},
      {"SwitchedCapTimeGraphs", InvalidateSwitchedCapTimeGraphs, {"win:SwitchedCapTimeGraphs"}},
      {"PassiveFreqGraphs", InvalidatePassiveFreqGraphs, {"win:PassiveFreqGraphs"}},
      {"PassiveTimeGraphs", InvalidatePassiveTimeGraphs, {"win:PassiveTimeGraphs"}},
      {"TxLineFreqGraphs", InvalidateTxLineFreqGraphs, {"win:TxLineFreqGraphs"}},
      {"TxLineTimeGraphs", InvalidateTxLineTimeGraphs, {"win:TxLineTimeGraphs"}},
  };
  for (const Case& c : cases) {
    // Marks everything current again before each run, so that a case cannot pass on marks cleared
    // by the one before it.
    setAll();
    c.run();
    EXPECT_EQ(cleared(), c.clears) << c.name;
    // The comparison gives 1 for the passive case and 0 for the others, which must leave the flag
    // as setAll put it.
    EXPECT_EQ(ladderSynthesisOk, std::string(c.name) == "Passive") << c.name;
  }
}

TEST_F(DesignChange, ClearsEveryFamilyAndThePrototypeButKeepsWhatIsNotAResult) {
  setAll();
  DesignChanged();
  // Marks missing from this union must survive, among them ladderFunction2, preciseProto and the
  // window mark of ClassChange. The sets overlap, and unite removes the repeats.
  const Names expected = unite(
      {kFrequency, kTime, kPoleZero, kDigital, kActive, kSwitchedCap, kPassive, kTxLine,
       {"workingCascade.repeatedPoles", "workingParallel.repeatedPoles",
        "discreteCascade.repeatedPoles", "discreteParallel.repeatedPoles", "protoZeros",
        "classicalProto", "protoFunction", "sfuncFunction", "protoCompanion", "ladderFunction",
        "reflectionWork", "protoPlaneGraph", "protoPlaneGraph.edits",
        "sfuncProtoStandard.factored", "equalizerZeros"}});
  EXPECT_EQ(cleared(), expected);
  EXPECT_EQ(ladderSynthesisOk, 1);
}

TEST_F(DesignChange, WhileSuppressedOnlyThePassiveCircuitsAreCleared) {
  int observed = 0;
  SetDesignChangedObserver([&] { ++observed; });
  bool reapplied = false;
  SetDesignChangeReapply({[&] { reapplied = true; }, [&] { reapplied = true; },
                          [&] { reapplied = true; }});
  suppressDesignChanged = 1;
  const std::pair<const char*, void (*)()> all[] = {
      {"DesignChanged", DesignChanged},
      {"Frequency", InvalidateFrequencyResults},
      {"Time", InvalidateTimeResults},
      {"PoleZero", InvalidatePoleZeroResults},
      {"Digital", InvalidateDigitalResults},
      {"Active", InvalidateActiveResults},
      {"SwitchedCap", InvalidateSwitchedCapResults},
      {"TxLine", InvalidateTxLineResults},
      {"ActiveFreqGraphs", InvalidateActiveFreqGraphs},
      {"SwitchedCapFreqGraphs", InvalidateSwitchedCapFreqGraphs},
      {"ActiveTimeGraphs", InvalidateActiveTimeGraphs},
      {"SwitchedCapTimeGraphs", InvalidateSwitchedCapTimeGraphs},
      {"PassiveFreqGraphs", InvalidatePassiveFreqGraphs},
      {"PassiveTimeGraphs", InvalidatePassiveTimeGraphs},
      {"TxLineFreqGraphs", InvalidateTxLineFreqGraphs},
      {"TxLineTimeGraphs", InvalidateTxLineTimeGraphs},
  };
  // The two frequencies differ, so that a re-application slipping through would show: it would
  // turn 3.0 into 2.0.
  passBandFrequency = 3.0;
  userPassBandFrequency = 2.0;
  for (const auto& [name, run] : all) {
    setAll();
    run();
    EXPECT_EQ(cleared(), Names{}) << name;
    // setAll left this at 0, so a 1 would mean that one of these calls had reached the passive
    // results.
    EXPECT_EQ(ladderSynthesisOk, 0) << name;
  }
  EXPECT_EQ(passBandFrequency, 3.0);
  EXPECT_FALSE(reapplied);
  EXPECT_EQ(observed, 0);

  setAll();
  InvalidatePassiveResults();
  // Compared with kPassive, the window marks of the frequency and time graphs are missing: the
  // passive results go even under suppression, but their graphs stay.
  EXPECT_EQ(cleared(), (Names{"circuitSlots", "reflectionFunction", "win:Passive"}));
  EXPECT_EQ(ladderSynthesisOk, 1);
}

// Without windows (no clearer added) an invalidator clears the process-wide marks only.
TEST_F(DesignChange, WithNoWindowOpenOnlyTheProcessWideMarksAreCleared) {
  for (int h : handles_) RemoveWindowMarks(h);
  // Emptied so that TearDown does not remove the same handles a second time.
  handles_.clear();
  setAll();
  DesignChanged();
  // rfind with position 0 returns 0 just for names that begin with the prefix, so no window mark
  // may be among those cleared.
  for (const std::string& name : cleared()) EXPECT_NE(name.rfind("win:", 0), 0u) << name;
  // The loop above would also pass on an empty set; this shows that the process-wide marks were
  // cleared.
  EXPECT_TRUE(cleared().contains("circuitSlots"));
}

// The band edits run with both guards set and live updates off; the diplexer edits with the
// guards as the caller had them; then the refresh; live updates come back as they were.
TEST_F(DesignChange, ReappliesTheEditsUnderTheGuardsAndKeepsLiveUpdates) {
  // Tries the four combinations of the two flags, so that a value put back as a constant, and not
  // as it was found, fails in at least one.
  for (const designflag live : {designflag{0}, designflag{1}}) {
    for (const designflag layout : {designflag{0}, designflag{1}}) {
      std::vector<std::string> seen;
      // Notes the step with three digits: suppression, layout guard and live updates. So "band
      // 110" means that both guards were set and live updates were off while the band edits ran.
      auto guards = [&](const char* step) {
        seen.push_back(std::string(step) + " " + std::to_string(suppressDesignChanged) +
                       std::to_string(suppressLayoutRefresh) + std::to_string(realTimeUpdates));
      };
      SetDesignChangeReapply({[&] { guards("band"); }, [&] { guards("diplexer"); },
                              [&] { guards("refresh"); }});
      realTimeUpdates = live;
      suppressLayoutRefresh = layout;
      // Different values show the copying: after the change the pass band must hold the user's 5.0
      // and not the old 7.0.
      userPassBandFrequency = 5.0;
      passBandFrequency = 7.0;
      DesignChanged();
      const std::string l = std::to_string(layout);
      // The whole list is compared, so the order of the steps counts as well as the flags. With
      // the layout guard set by the caller, the diplexer step reads "diplexer 010".
      EXPECT_EQ(seen, (std::vector<std::string>{"band 110", "diplexer 0" + l + "0",
                                                "refresh 0" + l + "0"}));
      EXPECT_EQ(realTimeUpdates, live);
      EXPECT_EQ(suppressLayoutRefresh, layout);
      EXPECT_EQ(suppressDesignChanged, 0);
      EXPECT_EQ(passBandFrequency, 5.0);
    }
  }
}

TEST_F(DesignChange, WithTheReapplicationSkippedTheFrequencyStaysAndNothingRuns) {
  int observed = 0;
  SetDesignChangedObserver([&] { ++observed; });
  int ran = 0;
  SetDesignChangeReapply({[&] { ++ran; }, [&] { ++ran; }, [&] { ++ran; }});
  // Skips the three steps and the copying of the user's frequency. The results are still cleared
  // and the observer is still told, once.
  skipFrequencyReapply = 1;
  realTimeUpdates = 1;
  passBandFrequency = 7.0;
  userPassBandFrequency = 5.0;
  setAll();
  DesignChanged();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(passBandFrequency, 7.0);
  EXPECT_EQ(realTimeUpdates, 1);
  EXPECT_EQ(observed, 1);
  EXPECT_TRUE(cleared().contains("protoFunction"));
  EXPECT_TRUE(cleared().contains("win:Frequency"));
}

TEST_F(DesignChange, TwiceInARowLeavesWhatOnceLeaves) {
  setAll();
  userPassBandFrequency = 5.0;
  DesignChanged();
  const Names once = cleared();
  const double frequency = passBandFrequency;
  // Marks everything current again, so that the first of the two calls has real work and the
  // second meets marks already cleared.
  setAll();
  DesignChanged();
  DesignChanged();
  EXPECT_EQ(cleared(), once);
  EXPECT_EQ(passBandFrequency, frequency);
}

// A clearer that closes its own window (removes itself) while the family is cleared.
TEST_F(DesignChange, AClearerMayRemoveItselfWhileItsFamilyIsCleared) {
  int runs = 0;
  // Declared before the clearer and captured by reference, because the handle is known only once
  // AddWindowMarks has returned; the clearer reads it later, when it runs.
  int self = 0;
  self = AddWindowMarks(MarkFamily::Frequency, [&] {
    ++runs;
    RemoveWindowMarks(self);
  });
  InvalidateFrequencyResults();
  // The second call shows that the removal took effect, since runs must stay at 1. The fixture's
  // own clearer for this family is still registered during both calls.
  InvalidateFrequencyResults();
  EXPECT_EQ(runs, 1);
}

}  // namespace
