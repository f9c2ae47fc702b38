// The passive circuit window on the headless toolkit: the variant rule, Balance and
// Balance 1, the view state across a refill, the digits box, Fit, annotation, print, copy,
// the C key, Freeze, closing and the dead buttons' box.
#include "circuitwindows/passivewindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/gui.h"
#include "records/recordtext.h"
#include "schematic/passive.h"
#include "app/engnumbers.h"

namespace {

// Each slot of filter number 1 marked with its variant number in its element count's place,
// so a window record tells which slot it came from.
void MarkSlots() {
  // Only entry [1] of each variant is filled, because open() asks for filter number 1.
  for (int v = 0; v < circuitVariants; ++v) {
    circuit& c = circuitSlots[v][1];
    c.clear();
    c.elementCount = 1;
    c.kind[1] = 0;
    c.position[1] = 0;
    // Each variant also gets its own value, 1e-6 for v = 0 and 2e-6 for v = 1, so the records
    // differ in content and not only in their tag.
    c.value[1] = 1e-6L * (v + 1);
    c.sourceOhms = c.loadOhms = 50.0L;
    c.sourceKind = 'V';
    c.valid = 1;
    c.design.digits = 4;
    c.design.bandPass = true;  // an all-pole band pass: the resonator forms apply
    c.design.filterType = 2;
    // elementCount is 1 in every slot, so this field alone identifies the slot; slotOf() reads it
    // back after the window has copied the records.
    c.tailReal = v;  // the slot's number
  }
}

// Fixture that puts the toolkit and the shared design globals into a known state before each test.
// The tests then open real windows on filter number 1 and drive them through their controls,
// reading results from the window's records, from cirViewStates and from the recorded drawing.
class PassiveWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Screen->setSize(1600, 1000);
    morvane::InstallErrorBoxNotices();
    morvane::ClearErrorBoxReports();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    startupInProgress = 0;
    suppressControlEvents = 0;
    Application->CreateForm(graphics);
    // The window writes its choices back into this table, so a box checked in one test would
    // otherwise open checked in the next.
    for (auto& v : cirViewStates) v = cir_init{};
    cirViewStates[1].sigDigits = 4;
    // The slots must be marked before open(), since a window built with SlotReading::fromSlots
    // takes its records from them.
    MarkSlots();
    // Answers are queued ahead of the dialogs that use them; one left over from an earlier test
    // would answer the wrong dialog.
    morvane::DialogAnswers::clear();
  }
  void TearDown() override {
    // The global is cleared before the application is reset, so it does not go on pointing at a
    // form that was created through Application.
    graphics = nullptr;
    morvane::DialogAnswers::clear();
    Application->Reset();
  }
  // Application is passed as the owner, so the tests hold the pointer without deleting it. Each
  // call makes another window on the same filter number, and two may exist at once.
  TCirDraw* open() {
    auto* w = new TCirDraw(Application, 1, SlotReading::fromSlots);
    w->setCaption("Passive Filter 1");
    w->Show();
    return w;
  }
  static int slotOf(const circuit& c) { return int(c.tailReal); }
};

TEST_F(PassiveWindow, RecordsComeFromTheirSlotsAndTheVariantRulePicksThem) {
  TCirDraw* w = open();
  EXPECT_EQ(slotOf(w->records[0]), 2);
  // Entry 0 is a placeholder so that the record number indexes the table directly: record 2 comes
  // from slot 3, record 4 from slot 1.
  const int plain[7] = {-1, 0, 3, 5, 1, 4, 6};
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(slotOf(w->records[r]), plain[r]) << r;
  // In each resonator group the first three records take the odd slots and the last three the even
  // ones. For g = 1, records 7, 8, 9 come from slots 7, 9, 11 and records 10, 11, 12 from slots 8,
  // 10, 12.
  for (int g = 1; g <= 4; ++g)
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(slotOf(w->records[1 + 6 * g + b]), 6 * g + 1 + 2 * b);
      EXPECT_EQ(slotOf(w->records[4 + 6 * g + b]), 6 * g + 2 + 2 * b);
    }
  // The expected index is 1 + 6 * group + offset. The group is 0 without Reso, otherwise 1 +
  // coupling + 2 if end coupled; the offset is 1 for Balance and 2 for Balance 1. Reso, coupling
  // 1, end coupled and Balance give 1 + 6 * 4 + 1 = 26.
  struct Case {
    bool reso;
    int coupling;
    bool endCoupled, balance, balance1;
    int shown;
  };
  const Case cases[] = {
      {false, 0, false, false, false, 1}, {false, 0, false, true, false, 2},
      {false, 0, false, false, true, 3},  {false, 1, true, true, false, 2},  // EndCup needs Reso
      {true, 0, false, false, false, 7},  {true, 1, false, false, false, 13},
      {true, 0, true, false, false, 19},  {true, 1, true, true, false, 26},
      {true, 1, true, false, true, 27},   {true, 0, false, false, true, 9},
  };
  for (const Case& k : cases) {
    w->Reso->setChecked(k.reso);
    w->ResCup->setItemIndex(k.coupling);
    w->EndCup->setChecked(k.endCoupled);
    // Checking either balance box unchecks the other, so Balance2 is cleared before Balance is set
    // and takes its own value last. No case asks for both.
    w->Balance2->setChecked(false);
    w->Balance->setChecked(k.balance);
    w->Balance2->setChecked(k.balance1);
    // The visibility of Reso is settled while painting, so the window is painted before anything
    // is read.
    w->Repaint();
    EXPECT_TRUE(w->Reso->Visible());
    EXPECT_EQ(w->shownIndex(), k.shown);
    // The reference record lies three places after the shown one in the same group, for example 4
    // for 1 and 29 for 26.
    EXPECT_EQ(w->referenceIndex(), k.shown + 3);
  }
  // Without a derived resonator form (or for a design that has none) Reso is hidden and
  // unchecked: the plain group is shown.
  w->Reso->setChecked(true);
  w->Balance->setChecked(false);
  w->Balance2->setChecked(false);
  w->ResCup->setItemIndex(0);
  w->EndCup->setChecked(false);
  // Record 7 is the one that Reso would show with coupling 0 and no end coupling or balance;
  // marking it invalid takes the resonator choice away.
  w->records[7].valid = 0;
  w->Repaint();
  EXPECT_FALSE(w->Reso->Visible());
  EXPECT_FALSE(w->Reso->Checked());
  EXPECT_EQ(w->shownIndex(), 1);
  // Validity is restored first, so that only the missing band pass flag can hide Reso in the
  // second half.
  w->records[7].valid = 1;
  w->records[1].design.bandPass = false;
  w->Reso->setChecked(true);
  w->Repaint();
  EXPECT_FALSE(w->Reso->Visible());
}

TEST_F(PassiveWindow, BalanceAndBalanceOneExcludeEachOtherAndTheViewStateSurvivesARefill) {
  TCirDraw* w = open();
  w->Balance->setChecked(true);
  // The box checked last wins, and this is tried in both directions before the stored view state
  // is compared.
  w->Balance2->setChecked(true);
  EXPECT_FALSE(w->Balance->Checked());
  w->Balance->setChecked(true);
  EXPECT_FALSE(w->Balance2->Checked());
  EXPECT_EQ(cirViewStates[1].balance, 1);
  EXPECT_EQ(cirViewStates[1].balance1, 0);
  w->Dispr->setChecked(true);
  // 7 differs from the fixture's 4, so a refill that fell back to the starting digits would be
  // noticed.
  w->SigDig->setText("7");
  w->Zoom->setChecked(true);
  w->refill(1, SlotReading::fromSlots);  // a refill by the command
  EXPECT_TRUE(w->Balance->Checked());
  EXPECT_TRUE(w->Dispr->Checked());
  EXPECT_EQ(w->SigDig->Text(), "7");
  EXPECT_TRUE(w->Zoom->Checked());

  // Both configuration defaults on: the window opens with Balance only.
  cirViewStates[1].balance = cirViewStates[1].balance1 = 1;
  // The boxes exclude each other, so a state with both flags set has to be written directly. The
  // second window must resolve it while opening.
  TCirDraw* both = open();
  EXPECT_TRUE(both->Balance->Checked());
  EXPECT_FALSE(both->Balance2->Checked());
}

TEST_F(PassiveWindow, DigitsFitAndAnnotation) {
  TCirDraw* w = open();
  // Numbers above 20 are cut to 20, and the correction reaches the box, digits() and the stored
  // view state alike.
  w->SigDig->setText("25");
  EXPECT_EQ(w->SigDig->Text(), "20");
  EXPECT_EQ(w->digits(), 20);
  EXPECT_EQ(cirViewStates[1].sigDigits, 20);
  // Text that is not a number counts as 1 digit.
  w->SigDig->setText("abc");
  EXPECT_EQ(w->digits(), 1);
  w->SigDig->setText("0");
  // The zero is replaced when the window is shown again, hence the hide and show.
  w->Hide();
  w->Show();
  EXPECT_EQ(w->SigDig->Text(), "4") << "a shown window with 0 digits takes 4";

  // Fit and digits clear the band.
  w->copyRegion.selected = 1;
  w->Zoom->setChecked(true);
  EXPECT_EQ(w->copyRegion.selected, 0);
  EXPECT_EQ(cirViewStates[1].fit, 1);
  // The Fit change has just cleared the selection, so it is set again to test the digits box on
  // its own.
  w->copyRegion.selected = 1;
  w->SigDig->setText("5");
  EXPECT_EQ(w->copyRegion.selected, 0);
  // Fit and digits are passed to the shown record by the paint, so the record is read only after
  // one.
  w->Repaint();
  EXPECT_EQ(w->records[w->shownIndex()].fitToWindow, 1) << "the shown record takes Fit at paint";
  EXPECT_EQ(w->records[w->shownIndex()].design.digits, 5);

  // Annote closes an open netlist panel; Enter applies; a long line is cut to the field.
  w->NetBox->setVisible(true);
  // The panel is opened by hand so that Annotate has something to close.
  w->Annotate->Click();
  EXPECT_TRUE(w->AnnoteBox->Visible());
  EXPECT_FALSE(w->NetBox->Visible());
  // 200 characters overrun the field, which keeps annotationLength - 1 of them and leaves one
  // place for the terminator.
  w->Annote1->setText(std::string(200, 'a'));
  // Percent signs would be altered or misread if the text were ever used as a format string; it
  // has to arrive unchanged in the record and in the drawing.
  w->Annote2->setText("%s%n");
  // 13 is the key code of Enter. It sits in a variable because key handlers take the key by
  // reference.
  WORD enter = 13;
  w->AnnoteKeyDown(w->Annote1, enter, {});
  EXPECT_FALSE(w->AnnoteBox->Visible());
  const circuit& shown = w->records[w->shownIndex()];
  EXPECT_EQ(std::string(shown.annotation1), std::string(circuit::annotationLength - 1, 'a'));
  EXPECT_EQ(std::string(shown.annotation2), "%s%n");
  // Record 4 is the reference belonging to shown record 1, so an annotation must reach it as well.
  EXPECT_EQ(std::string(w->records[4].annotation2), "%s%n") << "the plain references too";
  bool drawn = false;
  // The test asks for no repaint after Enter, so the text must have been drawn as a consequence of
  // applying it.
  for (const auto& r : w->recording()->records())
    drawn = drawn || (r.op == TRecordingDevice::Op::Text && r.text == "%s%n");
  EXPECT_TRUE(drawn) << "drawn as those characters";
}

TEST_F(PassiveWindow, PrintCopyKeysFreezeCloseAndDeadButtons) {
  TCirDraw* w = open();
  // Print: a cancelled dialog prints nothing; a confirmed one a landscape "Filter Circuit".
  Printer()->clearPages();
  // The answer is queued before the click because the dialog takes it during the click; false
  // stands for Cancel.
  morvane::DialogAnswers::pushPrint(false);
  w->print->Click();
  EXPECT_TRUE(Printer()->Pages().empty());
  morvane::DialogAnswers::pushPrint(true);
  w->print->Click();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  EXPECT_EQ(Printer()->Pages()[0].title, "Filter Circuit");
  EXPECT_EQ(Printer()->Pages()[0].orientation, poLandscape);

  // Copy, and C in a listed control, put the drawing on the clipboard.
  Clipboard()->Clear();
  w->Copy->Click();
  EXPECT_TRUE(Clipboard()->HasPicture());
  // Emptied again, so that the picture found next can only come from the key.
  Clipboard()->Clear();
  // 67 is the key code of C.
  WORD c = 67;
  w->Balance->OnKeyDown(w->Balance, c, {});
  EXPECT_TRUE(Clipboard()->HasPicture());

  // Freeze: a copy captioned " --FROZEN" without Freeze, keeping its records.
  w->Balance->setChecked(true);
  const int before = cascadeIndex;
  w->Save->Click();
  TCirDraw* frozen = nullptr;
  // The copy belongs to the main form if there is one and to Application otherwise. The casts give
  // both branches of the conditional the same pointer type.
  TComponent* owner = Application->MainForm() != nullptr ? static_cast<TComponent*>(Application->MainForm())
                                                         : static_cast<TComponent*>(Application);
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TCirDraw*>(owner->Components(i)); f != nullptr && f != w) frozen = f;
  ASSERT_NE(frozen, nullptr);
  EXPECT_EQ(frozen->Caption(), "Passive Filter 1 --FROZEN");
  EXPECT_FALSE(frozen->Save->Visible());
  EXPECT_TRUE(frozen->frozen);
  EXPECT_TRUE(frozen->Balance->Checked());
  // Freezing advances the cascade position by one and wraps at cascadeCount; std::max keeps the
  // modulus from being zero.
  EXPECT_EQ(cascadeIndex, (before + 1) % std::max(cascadeCount, 1));
  MarkSlots();
  // Record 1 is read from slot 0, so 99 proves that the refill reached the live window while the
  // frozen copy still holds the old 0.
  circuitSlots[0][1].tailReal = 99;
  w->refill(1, SlotReading::fromSlots);
  EXPECT_EQ(slotOf(w->records[1]), 99);
  EXPECT_EQ(slotOf(frozen->records[1]), 0) << "a frozen copy is never refilled";

  // Closing only hides.
  w->Close();
  EXPECT_FALSE(w->Visible());
  EXPECT_NE(Application->FindComponent("CirDraw"), nullptr);

  // Every button without a command says so with its caption.
  w->Show();
  for (TButton* b : {w->Reflect, w->Impedance, w->Sfil, w->Zout, w->Roout, w->TSY, w->Ltune}) {
    // Reports accumulate, so they are cleared for each button to make the count of one belong to
    // this click.
    morvane::ClearErrorBoxReports();
    b->Click();
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u) << b->Caption();
    EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error");
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "This command is not available");
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "\"" + b->Caption() + "\"");
  }
}

TEST_F(PassiveWindow, EqualiserChoicesFollowEachOtherAndAreRefusedWithoutANetwork) {
  TCirDraw* w = open();
  circuit& shown = w->records[1];
  // The equaliser boxes appear only for a lossy record with a source resistance; the fixture's
  // slots already supply the 50 ohms.
  shown.finiteQ = 1;
  w->Repaint();
  ASSERT_TRUE(w->Acomp->Visible());
  ASSERT_TRUE(w->Acomps->Visible());
  // No network in the record: every choice is refused and left off.
  struct Refusal {
    // Each entry performs one choice: the shunt box, the series box, item 1 (shunt) or item 3
    // (both).
    std::function<void()> choose;
  } const refusals[] = {
      {[&] { w->Acomp->setChecked(true); }},
      {[&] { w->Acomps->setChecked(true); }},
      {[&] { w->AmpEqu->setItemIndex(1); }},
      {[&] { w->AmpEqu->setItemIndex(3); }},
  };
  for (const Refusal& r : refusals) {
    morvane::ClearErrorBoxReports();
    r.choose();
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
    EXPECT_EQ(morvane::ErrorBoxReports()[0].heading, "Error");
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "This command is not available");
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line2.value_or(""), "Amplitude Equalization");
    EXPECT_FALSE(w->Acomp->Checked());
    EXPECT_FALSE(w->Acomps->Checked());
    // A refusal also puts the list back to item 0, so it never disagrees with the two unchecked
    // boxes.
    EXPECT_EQ(w->AmpEqu->ItemIndex(), 0);
  }
  // A shunt network only: the shunt choice is taken, the item and the boxes agree, and the
  // record's flag follows at the paint.
  morvane::ClearErrorBoxReports();
  // Stage 0 holds the shunt network and stage 1 the series one. Filling stage 0 alone makes the
  // shunt choice possible and leaves item 3 refused.
  shown.equalizerStages[0].value[0] = 1e-3L;
  shown.equalizerStages[0].value[2] = 1e-6L;
  w->Acomp->setChecked(true);
  EXPECT_TRUE(w->Acomp->Checked());
  EXPECT_EQ(w->AmpEqu->ItemIndex(), 1);
  EXPECT_EQ(shown.ampEquShunt, 1);
  w->AmpEqu->setItemIndex(3);  // "Const": the series network is missing
  EXPECT_EQ(morvane::ErrorBoxReports().size(), 1u);
  // A refused choice returns to the previous valid one, here the shunt network, and not to 0.
  EXPECT_EQ(w->AmpEqu->ItemIndex(), 1);
  // With the series network present the same item is accepted. The list had gone back to 1, so
  // choosing 3 is a real change again.
  shown.equalizerStages[1].value[0] = 1e-3L;
  w->AmpEqu->setItemIndex(3);
  EXPECT_TRUE(w->Acomp->Checked());
  EXPECT_TRUE(w->Acomps->Checked());
  w->AmpEqu->setItemIndex(0);
  EXPECT_FALSE(w->Acomp->Checked());
  EXPECT_FALSE(w->Acomps->Checked());
  EXPECT_EQ(shown.ampEquShunt, 0);
}

// Texts the window draws at its next paint.
std::vector<std::string> PaintedTexts(TCirDraw* w) {
  // Earlier paints are dropped from the recording, so the result holds the texts of this one
  // paint.
  w->recording()->clearRecords();
  w->Repaint();
  std::vector<std::string> out;
  for (const auto& r : w->recording()->records())
    if (r.op == TRecordingDevice::Op::Text) out.push_back(r.text);
  return out;
}

// The whole text must match; a value that is only part of a longer label does not count.
bool Painted(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// The equaliser boxes of the window put the record's networks into the drawing: the series
// network alone, then with the shunt network as the bridged T with its arm resistors; the
// load moves on by the columns they take.
TEST_F(PassiveWindow, EqualiserBoxesDrawTheRecordsNetworks) {
  TCirDraw* w = open();
  circuit& shown = w->records[1];
  // Clearing removes the slot mark and the band pass flag, and the record is rebuilt as a low pass
  // ladder: shunt capacitor, series inductor, shunt capacitor.
  shown.clear();
  shown.elementCount = 3;
  shown.valid = 1;
  shown.sourceOhms = shown.loadOhms = 50.0L;
  shown.sourceKind = 'V';
  shown.finiteQ = 1;
  shown.equalizerShown = 1;
  shown.design.digits = 4;
  shown.design.lowPass = true;
  shown.design.referenceFrequency = 1000;
  for (int i = 1; i <= 3; ++i) {
    shown.position[i] = i == 2 ? 1 : 0;
    shown.kind[i] = i == 2 ? 1 : 0;
    shown.value[i] = i == 2 ? 0.05L : 2e-5L;
  }
  const auto network = [](equalizerstage& st, long double l, long double c, long double r) {
    st.value[0] = l;
    st.value[2] = c;
    // The resonant angular frequency follows from the two parts: 1e-3 H and 1e-6 F give about
    // 31623 rad/s.
    st.value[12] = 1.0L / std::sqrt(l * c);
    st.value[14] = r;
  };
  // Stage 1 is the series network drawn alone; stages 3 and 4 are drawn in the bridged T. All
  // resistances differ from each other and from the 50 ohm terminations, so a painted value
  // identifies its part.
  network(shown.equalizerStages[1], 1.5e-3L, 6.8e-7L, 82.0L);
  network(shown.equalizerStages[3], 2.2e-3L, 4.7e-7L, 33.0L);
  network(shown.equalizerStages[4], 1e-3L, 1e-6L, 47.0L);
  shown.sourceSideResistance = 11.0L;
  shown.loadSideResistance = 12.0L;
  w->Zoom->setChecked(false);
  std::vector<std::string> texts = PaintedTexts(w);
  // The load's distance from the last ladder element: one column, and one more for each
  // network.
  const auto loadStep = [w] { return ElementX(w->records[1], loadSlot) - ElementX(w->records[1], 3); };
  // One column is taken from this first paint and serves as the measure for all later steps.
  const int u = w->records[1].drawScale;
  EXPECT_EQ(loadStep(), u);
  ASSERT_TRUE(w->Acomps->Visible());
  // The value is absent before the box is checked, so finding it later is due to the box.
  EXPECT_FALSE(Painted(texts, FormatEngValue(82.0L, 4, true, "")));

  w->Acomps->userClick();
  ASSERT_TRUE(w->Acomps->Checked());
  texts = PaintedTexts(w);
  EXPECT_TRUE(Painted(texts, FormatEngValue(82.0L, 4, true, "")));
  EXPECT_TRUE(Painted(texts, FormatEngValue(1.5e-3L, 4, true, "H")));
  EXPECT_TRUE(Painted(texts, FormatEngValue(6.8e-7L, 4, true, "F")));
  EXPECT_EQ(loadStep(), 2 * u) << "one column for the series network";

  w->Acomp->userClick();
  ASSERT_TRUE(w->Acomp->Checked());
  EXPECT_EQ(w->AmpEqu->ItemIndex(), 3);
  texts = PaintedTexts(w);
  for (long double r : {11.0L, 12.0L, 33.0L, 47.0L})
    EXPECT_TRUE(Painted(texts, FormatEngValue(r, 4, true, ""))) << double(r);
  EXPECT_FALSE(Painted(texts, FormatEngValue(82.0L, 4, true, ""))) << "the bridged T's own series network";
  // The load stands three columns on, not four: the lone series network and its column give way to
  // the bridged T.
  EXPECT_EQ(loadStep(), 3 * u) << "the shunt network's two columns";

  w->AmpEqu->setItemIndex(0);
  texts = PaintedTexts(w);
  EXPECT_FALSE(Painted(texts, FormatEngValue(47.0L, 4, true, "")));
  EXPECT_EQ(loadStep(), u);
}

TEST_F(PassiveWindow, PaintVisibilityRules) {
  TCirDraw* w = open();
  struct Case {
    const char* name;
    // Applied to record 1 after the refill and before the paint, so a case states only what
    // differs from the common record.
    std::function<void(circuit&)> set;
    bool acomp, dispr, sfil, ltune;
    // Null where the tune button is hidden and there is no caption to compare. The caption names
    // the part to adjust: a changed capacitor gives "L tune", a changed inductor "C tune", both
    // give "Tune".
    const char* tuneCaption;
  } const cases[] = {
      {"lossless", [](circuit&) {}, false, false, true, false, nullptr},
      {"lossy", [](circuit& c) { c.finiteQ = 1; }, true, true, true, false, nullptr},
      {"lossy without a source resistance", [](circuit& c) { c.finiteQ = 1; c.sourceOhms = 0; }, false, true, true, false, nullptr},
      {"lossy delay design", [](circuit& c) { c.finiteQ = 1; c.design.filterType = 9; }, false, true, true, false, nullptr},
      {"a load table", [](circuit& c) { c.load.last = 0; }, false, false, false, false, nullptr},
      {"both equalisers", [](circuit& c) { c.ampEquShunt = c.ampEquSeries = 1; }, false, false, false, false, nullptr},
      {"narrow band", [](circuit& c) { c.design.bandWidth = 0.05; c.design.referenceFrequency = 1; }, false, false, false, false, nullptr},
      {"band order 12", [](circuit& c) { c.design.bandWidth = 0.5; c.design.referenceFrequency = 1; c.design.filterOrder = 12; }, false, false, false, false, nullptr},
      {"band order 9 below 0.4", [](circuit& c) { c.design.bandWidth = 0.3; c.design.referenceFrequency = 1; c.design.filterOrder = 9; }, false, false, false, false, nullptr},
      {"band order 9 at 0.4", [](circuit& c) { c.design.bandWidth = 0.4; c.design.referenceFrequency = 1; c.design.filterOrder = 9; }, false, false, true, false, nullptr},
      {"an equaliser stage", [](circuit& c) { c.equalizerCount = 1; }, false, false, false, false, nullptr},
      {"a diplexer", [](circuit& c) { c.design.diplexer2 = true; }, false, false, false, false, nullptr},
      {"30 elements", [](circuit& c) { c.elementCount = 30; }, false, false, false, false, nullptr},
      {"a changed capacitor", [](circuit& c) { c.tunableC[1] = 1; }, false, false, true, true, "L tune"},
      {"a changed inductor", [](circuit& c) { c.kind[1] = 1; c.tunableL[1] = 1; }, false, false, true, true, "C tune"},
      {"both parts of an LC pair", [](circuit& c) { c.kind[1] = 3; c.tunableL[1] = c.tunableC[1] = 1; }, false, false, true, true, "Tune"},
      {"a delay design is not tuned", [](circuit& c) { c.design.filterType = 9; c.tunableC[1] = 1; }, false, false, true, false, nullptr},
  };
  for (const Case& k : cases) {
    // Each case alters record 1 in place, so the slots are marked and read again to keep one case
    // from affecting the next.
    MarkSlots();
    w->refill(1, SlotReading::fromSlots);
    // Sfil depends on the relative bandwidth. 0.5 / 1.0 is wide enough to keep it visible, whereas
    // the narrow case's 0.05 hides it; the case runs afterwards and may overwrite both numbers.
    w->records[1].design.bandWidth = 0.5;  // the fixture's band pass: half its centre wide
    w->records[1].design.referenceFrequency = 1.0;
    k.set(w->records[1]);
    w->Repaint();
    EXPECT_EQ(w->Acomp->Visible(), k.acomp) << k.name;
    EXPECT_EQ(w->Acomps->Visible(), k.acomp) << k.name;
    EXPECT_FALSE(w->AmpEqu->Visible()) << k.name << ": the boxes show its choice";
    EXPECT_EQ(w->Dispr->Visible(), k.dispr) << k.name;
    EXPECT_EQ(w->Sfil->Visible(), k.sfil) << k.name;
    EXPECT_EQ(w->Ltune->Visible(), k.ltune) << k.name;
    if (k.tuneCaption != nullptr) {
      EXPECT_EQ(w->Ltune->Caption(), k.tuneCaption) << k.name;
    }
    EXPECT_TRUE(w->TSY->Visible()) << k.name;
    // Reflect needs a source resistance, so it is expected to be hidden in the case that sets
    // sourceOhms to 0.
    EXPECT_EQ(w->Reflect->Visible(), w->records[1].sourceOhms != 0.0L) << k.name;
  }
}

}  // namespace
