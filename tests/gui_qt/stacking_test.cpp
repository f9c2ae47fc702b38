// The order of a form's controls under the offscreen platform: a control brought to the front
// or sent to the back shows over or under the one it overlaps, and asking for the order the
// controls already have paints nothing (a window that sends a control to the back on every
// refresh would otherwise repaint all its buttons, and itself under them, for each key).
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <map>
#include <string>
#include <vector>

#include "gui/qt/device.h"
#include "paint_events.h"
#include "qt_fixture.h"

namespace {

class StackingTest : public QtTest {};

enum class Move { ToFront, ToBack };

struct StackingCase {
  const char* what;
  Move move;
  bool lower;         // the lower panel moves (else the upper)
  bool upperShows;    // the overlap then shows the panel that was on top
  bool orderChanges;  // Qt's order of the form's widgets changes
};

TEST_F(StackingTest, AMovedControlShowsOverOrUnderItsNeighbourAndTheOrderItHasPaintsNothing) {
  const StackingCase cases[] = {
      {"the upper panel to the front, where it is", Move::ToFront, false, true, false},
      {"the lower panel to the back, where it is", Move::ToBack, true, true, false},
      {"the lower panel to the front", Move::ToFront, true, false, true},
      {"the upper panel to the back", Move::ToBack, false, false, true},
  };
  for (const StackingCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = new TForm(Application);
    f->setColor(RGB(255, 0, 255));
    f->setBounds(40, 30, 300, 200);
    f->OnPaint = [f](TObject*) {
      f->Canvas()->Brush()->setColor(RGB(255, 0, 255));
      f->Canvas()->FillRect(TRect(0, 0, 300, 200));
    };
    // Made first, the red panel is at the back; made last, the blue one at the front, over
    // the red where they overlap (60..110, 30..70).
    auto* lower = add<TPanel>(f, 10, 10, 100, 60);
    lower->setColor(RGB(255, 0, 0));
    auto* button = add<TButton>(f, 10, 120, 80, 25);
    button->setCaption("button");
    auto* check = add<TCheckBox>(f, 120, 120, 80, 20);
    check->setCaption("check");
    auto* upper = add<TPanel>(f, 60, 30, 100, 60);
    upper->setColor(RGB(0, 0, 255));
    f->Show();
    for (int k = 0; k < 3; ++k) pumpQt();
    QWidget* w = widget(f);
    PaintEvents paints;
    for (TControl* control : std::initializer_list<TControl*>{lower, upper, button, check}) paints.watch(widget(control));
    paints.watch(w);
    const QObjectList before = w->children();

    TControl* moved = c.lower ? static_cast<TControl*>(lower) : upper;
    if (c.move == Move::ToFront) moved->BringToFront();
    else moved->SendToBack();
    for (int k = 0; k < 3; ++k) pumpQt();

    EXPECT_EQ(w->children() != before, c.orderChanges);
    if (!c.orderChanges) {
      EXPECT_EQ(paints.total(), 0);
    }
    // Qt stacks the form's widgets as the model paints its controls, bottom first.
    std::vector<QWidget*> wanted, stacked;
    for (TControl* child : f->paintOrder())
      if (QWidget* cw = widget(child)) wanted.push_back(cw);
    for (QObject* o : w->children())
      if (o->isWidgetType()) stacked.push_back(static_cast<QWidget*>(o));
    EXPECT_EQ(stacked, wanted);
    // What the window shows where the panels overlap, and that it is what painting it afresh
    // draws.
    const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), afresh.size());
    EXPECT_TRUE(shown == afresh);
    const QRgb overlap = shown.pixel(85, 50);
    EXPECT_TRUE(sameRgb(overlap, c.upperShows ? qRgb(0, 0, 255) : qRgb(255, 0, 0)))
        << std::hex << overlap;
    f->Hide();
    pumpQt();
  }
}

}  // namespace
