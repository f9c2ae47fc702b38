/*
 * Lets the user change the axis limits and division counts of one graph record in a modal dialog.
 * ShowGraphLimits assigns record axes to three column groups, fills them with the current and
 * automatic values, and waits for the dialog to close. The button handlers never touch the record;
 * unless the dialog was cancelled, ShowGraphLimits parses the texts back into it, marks the ends
 * that differ from the automatic values and updates the limits held for that kind of graph.
 * Visibility carries meaning on the way: a hidden group is neither checked nor restored.
 */
#include "graphs/limits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/startup.h"
#include "gui/formbuilder.h"

namespace {

// More divisions than this cannot be labelled in the smallest graph window.
constexpr int kMaxDivisions = 20;
// The restore buttons cut this prefix off by its length. ShowGraphLimits spells the same text out
// for the division counts, so the two have to change together.
constexpr std::string_view kDefaultPrefix = "Default = ";

// These two kinds use their axes differently: axis 0 holds the vertical pair, repeated in axis 1,
// and graphHorizontalAxis the horizontal one. The dialog is therefore filled and read on a
// separate path for them.
bool isPoleZero(const data& rec) {
  return rec.graphKind == graphSPlane || rec.graphKind == graphZPlane;
}

bool mainFormMaximised() {
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  return main != nullptr && main->WindowState() == wsMaximized;
}

TFontState sansSerif(int pixelHeight) {
  return {.name = "MS Sans Serif", .pixelHeight = pixelHeight, .color = clWindowText};
}

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// How the values of one axis are written in its edits.
enum class ValueStyle { Plain, Engineering, PolarFrequency };

// Plain keeps four significant digits, so 12345.6 is shown as 1.235e+04. The hertz flag matters
// only for PolarFrequency, where it picks the unit text.
std::string formatValue(double v, ValueStyle style, bool hertz) {
  switch (style) {
    case ValueStyle::Plain:
      return printed("%.4g", v);
    case ValueStyle::Engineering:
      return FormatEngValueDouble(v, 4, false, "");
    case ValueStyle::PolarFrequency:
      return FormatEngValueDouble(v, 4, true, hertz ? "Hz" : "r/s");
  }
  return {};
}

std::string defaultText(const std::string& value) { return std::string(kDefaultPrefix) + value; }

// The text a restore button copies back: the default text less its "Default = " prefix.
std::string withoutPrefix(const std::string& text) {
  // "Default = 12.5" gives "12.5". A text no longer than the prefix, such as a caption not yet
  // filled, gives an empty string instead of a substr past the end.
  return text.size() > kDefaultPrefix.size() ? text.substr(kDefaultPrefix.size()) : std::string();
}

// Call it after the caption is set, since the label's width enters the result: an edit at 60 that
// is 90 wide and a label 40 wide give a left edge of 60 + 45 - 20 = 85.
void centreOn(TLabel* label, const TEdit* edit) {
  label->setLeft(edit->Left() + edit->Width() / 2 - label->Width() / 2);
}

// The controls of one limit column, so that the same code can serve all three. The pointers are
// borrowed from the dialog and are good only as long as it exists.
struct Group {
  TLabel* title;
  TEdit* max;
  TEdit* min;
  TLabel* maxText;
  TLabel* minText;
  TButton* restore;
};

std::array<Group, 3> groupsOf(TLimits& d) {
  return {Group{d.graf1label, d.graf1max, d.graf1min, d.graf1maxtxt, d.graf1mintxt, d.res1def},
          Group{d.graf2label, d.graf2max, d.graf2min, d.graf2maxtxt, d.graf2mintxt, d.res2def},
          Group{d.graf3label, d.graf3max, d.graf3min, d.graf3maxtxt, d.graf3mintxt, d.res3def}};
}

// Besides the display this sets what RegrafClick and ResallClick go by: they pass over a group
// whose controls are hidden.
void showGroup(const Group& g, bool visible) {
  for (TControl* c : std::initializer_list<TControl*>{g.title, g.max, g.min, g.maxText, g.minText,
                                                      g.restore})
    c->setVisible(visible);
}

// Fills a group from axis `axis` of the record, titled `title`.
void fillGroup(const Group& g, const data& rec, int axis, const std::string& title,
               ValueStyle style) {
  const bool hertz = rec.snapshot.hertzUnits;
  g.max->setText(formatValue(rec.userMax[axis], style, hertz));
  g.min->setText(formatValue(rec.userMin[axis], style, hertz));
  // The automatic limits go into the captions, and these captions are where the restore buttons
  // later take their values from.
  g.maxText->setCaption(defaultText(formatValue(rec.autoMax[axis], style, hertz)));
  g.minText->setCaption(defaultText(formatValue(rec.autoMin[axis], style, hertz)));
  g.title->setCaption(title);
  showGroup(g, true);
  for (TLabel* label : {g.maxText, g.minText, g.title}) centreOn(label, g.max);
}

// The title text of curve c, as plain text within its capacity.
std::string curveTitle(const data& rec, int c) {
  // The titles are stored one place past the curve's index. strnlen stops at the capacity, so a
  // title that fills its array without a terminating zero is not read past its end.
  const char* t = rec.title[c + 1];
  return std::string(t, strnlen(t, graphTitleCapacity));
}

// Reads a group's two edits into axis `axis`: the smaller entry is the minimum, and equal
// entries are pulled apart by the axis's range floor.
void readGroup(const Group& g, data& rec, int axis) {
  // Entries of 5 and 2 are stored as 2 to 5. Two entries of 5 with a floor of 1e-10 become 5 to
  // 5.0000000001. At 1e12 adding the floor changes nothing, so the span becomes 1e12 x 2^-40,
  // about 0.91, which is wide enough to survive the rounding.
  double a = double(ParseEngValue(g.min->Text()));
  double b = double(ParseEngValue(g.max->Text()));
  if (b < a) std::swap(a, b);
  if (a == b) {
    double span = morvane::AxisRangeFloor(rec, axis);
    // Far from zero the floor is lost in the rounding; a relative span keeps the ends apart.
    if (a + span == a) span = std::fabs(a) * 0x1p-40;
    b = a + span;
  }
  rec.userMin[axis] = a;
  rec.userMax[axis] = b;
}

// An end counts as fixed when it differs from the automatic one. The two axis arguments differ
// only for axis 1 of a pole-zero graph, which mirrors axis 0 and so is compared with that axis's
// automatic limits.
void markFixed(data& rec, int axis, int defaultsAxis) {
  rec.minFixed[axis] = rec.userMin[axis] != rec.autoMin[defaultsAxis];
  rec.maxFixed[axis] = rec.userMax[axis] != rec.autoMax[defaultsAxis];
}

// The kind's held block takes the limits of all six axes and the division counts.
void storeHeldLimits(const data& rec, int kind) {
  heldlimits& held = heldGraphLimits[kind];
  for (int i = 0; i < graphAxes; ++i) {
    held.minimum[i] = rec.userMin[i];
    held.maximum[i] = rec.userMax[i];
  }
  held.divisions[0] = rec.userDivs[0];
  if (isPoleZero(rec)) held.divisions[1] = rec.userDivs[1];
}

}  // namespace

namespace morvane {

// Takes leading blanks, one sign and the digits up to the first other character, and returns 1 to
// 20 whatever the text: "12abc" gives 12, an empty text or "-5" gives 1. For "999" the value grows
// to 99, takes no further digit and is cut to 20, so a long run of digits cannot overflow.
int ParseDivisionCount(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Past the largest count the digits only need to stay large.
    if (n <= kMaxDivisions) n = n * 10 + (text[i] - '0');
  }
  if (negative) n = -n;
  if (n < 1) return 1;
  if (n > kMaxDivisions) return kMaxDivisions;
  return int(n);
}

// The smallest span readGroup puts between two equal limits. Axis 2 outside time graphs, the group
// delay in the frequency window, and the pole-zero axes get the far smaller floor, because 1e-10
// would be huge beside limits of, say, 1e-12.
double AxisRangeFloor(const data& rec, int axis) {
  if (isPoleZero(rec)) return 1e-100;
  if (rec.graphKind != graphTime && axis == 2) return 1e-100;
  return 1e-10;
}

}  // namespace morvane

namespace {

// Control columns and rows of the dialog's panel.
constexpr int col1 = 60, col2 = 170, col3 = 280, colDivs = 420, editWidth = 90;
constexpr int titleTop = 40, maxTop = 60, minTop = 108, restoreTop = 150;

// The six controls of limit group n: title, maximum and its default, minimum and its
// default, restore button, in one column; all hidden until a record fills the group.
std::vector<morvane::ControlRow> groupRows(int n, int col, TLabel* TLimits::*title,
                                           TEdit* TLimits::*max, TLabel* TLimits::*maxText,
                                           TEdit* TLimits::*min, TLabel* TLimits::*minText,
                                           TButton* TLimits::*restore,
                                           void (TLimits::*onRestore)(TObject*)) {
  using K = TControlKind;
  // The names follow the group number: n = 2 gives graf2label, graf2max and res2def, matching the
  // members that the caller passes.
  const std::string g = "graf" + std::to_string(n);
  const TFontState small = sansSerif(11);
  return {
      {.kind = K::Label, .name = g + "label", .field = title, .parent = "Panel1",
       .bounds = {col, titleTop}, .visible = false, .font = sansSerif(15)},
      {.kind = K::Edit, .name = g + "max", .field = max, .parent = "Panel1",
       .bounds = {col, maxTop, editWidth, 21}, .text = "", .visible = false, .font = small},
      {.kind = K::Label, .name = g + "maxtxt", .field = maxText, .parent = "Panel1",
       .bounds = {col, maxTop + 23}, .visible = false, .font = small},
      {.kind = K::Edit, .name = g + "min", .field = min, .parent = "Panel1",
       .bounds = {col, minTop, editWidth, 21}, .text = "", .visible = false, .font = small},
      {.kind = K::Label, .name = g + "mintxt", .field = minText, .parent = "Panel1",
       .bounds = {col, minTop + 23}, .visible = false, .font = small},
      {.kind = K::Button, .name = "res" + std::to_string(n) + "def", .field = restore,
       .parent = "Panel1", .bounds = {col, restoreTop, editWidth, 22},
       .caption = "Restore Defaults", .visible = false, .font = small, .onClick = onRestore},
  };
}

}  // namespace

// Panel1 is in the first batch because the other controls name it as their parent. The three limit
// groups start hidden and are shown by ShowGraphLimits according to the record. The events are
// bound before AfterConstruction.
TLimits::TLimits(TComponent* Owner) : TForm(Owner) {
  setDesignName("Limits");
  setCaption("Change Form Limits");
  setBorderStyle(bsSingle);
  setColor(clBlue);
  setBounds(0, 0, 575, 240);
  setClientWidth(569);
  setClientHeight(214);

  using K = TControlKind;
  const TFontState small = sansSerif(11);
  const TFontState medium = sansSerif(15);
  const morvane::ControlRow head[] = {
      {.kind = K::Panel, .name = "Panel1", .field = &TLimits::Panel1, .bounds = {8, 8, 553, 201},
       .color = clAqua},
      {.kind = K::Label, .name = "Label1", .field = &TLimits::Label1, .parent = "Panel1",
       .bounds = {8, 8}, .caption = "Select Desired Graph Limits", .font = sansSerif(19)},
      {.kind = K::Button, .name = "Resall", .field = &TLimits::Resall, .parent = "Panel1",
       .bounds = {290, 6, 120, 25}, .caption = "Restore All Defaults", .font = small,
       .onClick = &TLimits::ResallClick},
      {.kind = K::CheckBox, .name = "Freeze", .field = &TLimits::Freeze, .parent = "Panel1",
       .bounds = {colDivs + 10, 10, 100, 17}, .caption = "Freeze Limits", .checked = false,
       .font = small},
      {.kind = K::Label, .name = "Max", .field = &TLimits::Max, .parent = "Panel1",
       .bounds = {12, maxTop + 3}, .caption = "Max", .font = small},
      {.kind = K::Label, .name = "Min", .field = &TLimits::Min, .parent = "Panel1",
       .bounds = {12, minTop + 3}, .caption = "Min", .font = small},
  };
  morvane::BuildControls(this, head);
  morvane::BuildControls(this, groupRows(1, col1, &TLimits::graf1label, &TLimits::graf1max,
                                         &TLimits::graf1maxtxt, &TLimits::graf1min,
                                         &TLimits::graf1mintxt, &TLimits::res1def,
                                         &TLimits::res1defClick));
  morvane::BuildControls(this, groupRows(2, col2, &TLimits::graf2label, &TLimits::graf2max,
                                         &TLimits::graf2maxtxt, &TLimits::graf2min,
                                         &TLimits::graf2mintxt, &TLimits::res2def,
                                         &TLimits::res2defClick));
  morvane::BuildControls(this, groupRows(3, col3, &TLimits::graf3label, &TLimits::graf3max,
                                         &TLimits::graf3maxtxt, &TLimits::graf3min,
                                         &TLimits::graf3mintxt, &TLimits::res3def,
                                         &TLimits::res3defClick));
  // The second division count, in group 3's place, and the division count.
  const morvane::ControlRow rows[] = {
      {.kind = K::Label, .name = "divslabelx", .field = &TLimits::divslabelx,
       .parent = "Panel1", .bounds = {col3, titleTop}, .caption = "No. of Divisions",
       .visible = false, .font = medium},
      {.kind = K::Edit, .name = "divsx", .field = &TLimits::divsx, .parent = "Panel1",
       .bounds = {col3, maxTop, editWidth, 21}, .text = "", .visible = false, .font = small},
      {.kind = K::Label, .name = "divstxtx", .field = &TLimits::divstxtx, .parent = "Panel1",
       .bounds = {col3, maxTop + 23}, .visible = false, .font = small},
      {.kind = K::Button, .name = "resdivdefx", .field = &TLimits::resdivdefx,
       .parent = "Panel1", .bounds = {col3, restoreTop, editWidth, 22},
       .caption = "Restore Default", .visible = false, .font = small,
       .onClick = &TLimits::resdivdefxClick},
      // The division count.
      {.kind = K::Label, .name = "divslabel", .field = &TLimits::divslabel, .parent = "Panel1",
       .bounds = {colDivs, titleTop}, .caption = "No. of Divisions", .font = medium},
      {.kind = K::Edit, .name = "divs", .field = &TLimits::divs, .parent = "Panel1",
       .bounds = {colDivs, maxTop, editWidth, 21}, .text = "", .font = small},
      {.kind = K::Label, .name = "divstxt", .field = &TLimits::divstxt, .parent = "Panel1",
       .bounds = {colDivs, maxTop + 23}, .font = small},
      {.kind = K::Button, .name = "resdivdef", .field = &TLimits::resdivdef, .parent = "Panel1",
       .bounds = {colDivs, restoreTop - 42, editWidth, 22}, .caption = "Restore Default",
       .font = small, .onClick = &TLimits::resdivdefClick},
      {.kind = K::Button, .name = "Regraf", .field = &TLimits::Regraf, .parent = "Panel1",
       .bounds = {colDivs - 30, 175, 70, 22}, .caption = "O.K.", .font = small,
       .defaultButton = true, .onClick = &TLimits::RegrafClick},
      {.kind = K::Button, .name = "Cancel", .field = &TLimits::Cancel, .parent = "Panel1",
       .bounds = {colDivs + 50, 175, 70, 22}, .caption = "Cancel", .font = small,
       .cancelButton = true, .onClick = &TLimits::CancelClick},
  };
  morvane::BuildControls(this, rows);

  OnCreate = Bind(this, &TLimits::FormCreate);
  OnShow = Bind(this, &TLimits::FormShow);
  OnActivate = Bind(this, &TLimits::FormActivate);
  AfterConstruction();
}

void TLimits::FormCreate(TObject*) {
  // The outer size is derived from the panel: with the panel at 8, 8 and 553 by 201 in size, the
  // form becomes 553 + 20 = 573 wide and 201 + 40 = 241 high. On a screen 1920 wide the left edge
  // is 960 - 286 = 674.
  setWidth(Panel1->Width() + 5 * Panel1->Left() / 2);
  setHeight(Panel1->Height() + 5 * Panel1->Top());
  setWindowState(wsNormal);
  const int screenWidth = Screen != nullptr ? Screen->Width() : 0;
  setLeft(screenWidth / 2 - Width() / 2);
  setTop(0);
  if (mainFormMaximised()) setFormStyle(fsStayOnTop);
}

void TLimits::FormShow(TObject*) {
  // Cleared at each showing, so that a cancel from an earlier use does not make ShowGraphLimits
  // discard this one. The focus then goes to the first visible edit of the three; with square axes
  // group 1 is hidden and graf2max gets it.
  limitsCancelled = false;
  for (TEdit* e : {graf1max, graf2max, divs}) {
    if (e->Visible()) {
      e->SetFocus();
      break;
    }
  }
}

void TLimits::FormActivate(TObject*) {
  // The colours are read at each activation, so a changed colour scheme shows the next time the
  // dialog becomes active.
  setColor(TColor(colourScheme.backcolor));
  const TColor panel = TColor(colourScheme.forecolor);
  Panel1->setColor(panel);
  Freeze->setColor(panel);
  for (TLabel* l : {graf1label, graf2label, graf3label, graf1maxtxt, graf2maxtxt, graf3maxtxt,
                    graf1mintxt, graf2mintxt, graf3mintxt})
    l->setColor(panel);
}

// The limits are taken only when every shown pair reads as two different finite numbers;
// otherwise the box says so and the dialog stays open with the texts as typed.
void TLimits::RegrafClick(TObject*) {
  for (const Group& g : groupsOf(*this)) {
    if (!g.max->Visible()) continue;
    const long double a = ParseEngValue(g.min->Text());
    const long double b = ParseEngValue(g.max->Text());
    // As stored: a long double beyond the double range is no more finite than an infinity.
    const double lower = double(a), upper = double(b);
    // The comparison is made on the doubles, because those are what readGroup stores: two entries
    // that differ only beyond double precision count as equal here. Returning before Close keeps
    // the modal dialog open.
    if (!std::isfinite(lower) || !std::isfinite(upper) || lower == upper) {
      ShowErrorBox("ERROR!", "Maximum and Minimum Must Differ", std::string("and Be Finite Numbers"));
      return;
    }
  }
  Close();
}

void TLimits::CancelClick(TObject*) {
  limitsCancelled = true;
  Close();
}

// Only the texts change. The record takes the defaults over when the dialog is accepted, and a
// cancel still discards them.
void TLimits::res1defClick(TObject*) {
  graf1min->setText(withoutPrefix(graf1mintxt->Caption()));
  graf1max->setText(withoutPrefix(graf1maxtxt->Caption()));
}

void TLimits::res2defClick(TObject*) {
  graf2min->setText(withoutPrefix(graf2mintxt->Caption()));
  graf2max->setText(withoutPrefix(graf2maxtxt->Caption()));
}

void TLimits::res3defClick(TObject*) {
  graf3min->setText(withoutPrefix(graf3mintxt->Caption()));
  graf3max->setText(withoutPrefix(graf3maxtxt->Caption()));
}

void TLimits::resdivdefClick(TObject*) { divs->setText(withoutPrefix(divstxt->Caption())); }

void TLimits::resdivdefxClick(TObject*) { divsx->setText(withoutPrefix(divstxtx->Caption())); }

void TLimits::ResallClick(TObject* Sender) {
  if (res1def->Visible()) res1defClick(Sender);
  if (res2def->Visible()) res2defClick(Sender);
  if (res3def->Visible()) res3defClick(Sender);
  if (divs->Visible()) resdivdefClick(Sender);
  if (divsx->Visible()) resdivdefxClick(Sender);
}

void ShowGraphLimits(data& rec) {
  // After a cancel the dialog object is kept and comes back here with the texts and visibility of
  // its last use, hence the hiding of the optional controls below.
  if (Limits == nullptr) Limits = new TLimits(Application);
  TLimits& d = *Limits;
  const auto groups = groupsOf(d);
  for (const Group& g : groups) showGroup(g, false);
  for (TControl* c : std::initializer_list<TControl*>{d.divslabelx, d.divsx, d.divstxtx,
                                                      d.resdivdefx})
    c->setVisible(false);
  d.divslabel->setCaption("No. of Divisions");
  // The kind indexes the arrays of held limits; values of 6 and above share entry 0.
  const int kind = rec.graphKind < 6 ? rec.graphKind : 0;
  d.Freeze->setChecked(holdLimits[kind] != 0);

  const bool poleZero = isPoleZero(rec);
  // The axis each group edits, -1 while the group is hidden.
  int groupAxis[3] = {-1, -1, -1};
  if (!poleZero) {
    // A curve's index is also the index of its limits. With curveAxis starting 1, 2, 2 the curves
    // 0, 1 and 2 fill groups 1, 2 and 3. A second left-hand curve finds its group taken and is
    // passed over, and so is a third right-hand one, as `next` has reached 3.
    int next = 1;  // the right-hand curves fill groups 2 and 3 in curve order
    for (int c = 0; c < graphAxes; ++c) {
      int g = -1;
      if (rec.curveAxis[c] == 1) {
        g = 0;
      } else if (rec.curveAxis[c] == 2 && next < 3) {
        g = next++;
      }
      if (g < 0 || groupAxis[g] >= 0) continue;
      groupAxis[g] = c;
      const ValueStyle style = rec.curveEngLabels[c] ? ValueStyle::Engineering : ValueStyle::Plain;
      fillGroup(groups[std::size_t(g)], rec, c, curveTitle(rec, c), style);
    }
  } else {
    const ValueStyle style = rec.polarGrid ? ValueStyle::PolarFrequency : ValueStyle::Plain;
    // A pole-zero graph uses group 2 for the vertical axis in each case. Group 1 joins it only
    // when the horizontal axis has limits of its own, which square axes do not.
    groupAxis[1] = 0;
    fillGroup(groups[1], rec, 0, rec.polarGrid ? std::string("Vertical") : curveTitle(rec, 0),
              style);
    if (!rec.squareAxes) {
      groupAxis[0] = graphHorizontalAxis;
      fillGroup(groups[0], rec, graphHorizontalAxis,
                rec.polarGrid ? std::string("Horizontal") : std::string("Real"), style);
    }
    // The second count can use column 3 because a pole-zero graph never fills group 3.
    if (!rec.polarGrid && !rec.squareAxes) {
      d.divslabelx->setCaption("No. of Real Divs");
      d.divslabel->setCaption("No. of Imag Divs");
      d.divsx->setText(std::to_string(rec.userDivs[1]));
      d.divstxtx->setCaption("Default = " + std::to_string(rec.autoDivs[1]));
      for (TControl* c : std::initializer_list<TControl*>{d.divslabelx, d.divsx, d.divstxtx,
                                                          d.resdivdefx})
        c->setVisible(true);
      centreOn(d.divstxtx, d.divsx);
      centreOn(d.divslabelx, d.divsx);
    }
  }
  d.divs->setText(std::to_string(rec.userDivs[0]));
  d.divstxt->setCaption("Default = " + std::to_string(rec.autoDivs[0]));
  centreOn(d.divstxt, d.divs);
  centreOn(d.divslabel, d.divs);

  d.ShowModal();
  // ShowModal returns once the dialog is closed. A cancel leaves here before anything is written,
  // so the record and the held limits stay as they were.
  if (limitsCancelled) return;

  if (!poleZero) {
    for (int g = 0; g < 3; ++g)
      if (groupAxis[g] >= 0) readGroup(groups[std::size_t(g)], rec, groupAxis[g]);
    rec.userDivs[0] = morvane::ParseDivisionCount(d.divs->Text());
    // Marked from the values just read, so this has to come after readGroup.
    for (int g = 0; g < 3; ++g)
      if (groupAxis[g] >= 0) markFixed(rec, groupAxis[g], groupAxis[g]);
    rec.divsFixed[0] = rec.userDivs[0] != rec.autoDivs[0];
  } else {
    readGroup(groups[1], rec, 0);
    // Axis 1 has no group of its own and takes the vertical limits, so that both vertical axes
    // cover the same range.
    rec.userMin[1] = rec.userMin[0];
    rec.userMax[1] = rec.userMax[0];
    markFixed(rec, 0, 0);
    markFixed(rec, 1, 0);
    // With square axes there is no horizontal pair to read, so the horizontal flags follow the
    // vertical ones.
    if (rec.squareAxes) {
      rec.minFixed[graphHorizontalAxis] = rec.minFixed[0];
      rec.maxFixed[graphHorizontalAxis] = rec.maxFixed[0];
    } else {
      readGroup(groups[0], rec, graphHorizontalAxis);
      markFixed(rec, graphHorizontalAxis, graphHorizontalAxis);
    }
    rec.userDivs[0] = morvane::ParseDivisionCount(d.divs->Text());
    rec.divsFixed[0] = rec.userDivs[0] != rec.autoDivs[0];
    // The same condition under which divsx was filled and shown; otherwise its text does not
    // belong to this record.
    if (!rec.polarGrid && !rec.squareAxes) {
      rec.userDivs[1] = morvane::ParseDivisionCount(d.divsx->Text());
      rec.divsFixed[1] = rec.userDivs[1] != rec.autoDivs[1];
    }
  }

  // Comes after the limits are read, so the held block receives the new values. Clearing the box
  // ends the holding but leaves the block's old contents in place.
  holdLimits[kind] = d.Freeze->Checked() ? 1 : 0;
  if (holdLimits[kind]) storeHeldLimits(rec, kind);

  d.Freeze->setChecked(false);
  // After an accepted dialog the object goes, and the next call builds a new one. `d` and the
  // pointers in `groups` are dead from here on.
  delete Limits;
  Limits = nullptr;
}
