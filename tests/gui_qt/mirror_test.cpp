// The mirror under the offscreen platform: model forms and controls as Qt widgets, user input
// reaching the model once, and painting from the form's image.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <QListWidget>
#include <QTableWidget>

#include <initializer_list>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "gui/formbuilder.h"
#include "gui/qt/device.h"
#include "gui/qt/painter.h"
#include "gui/qt/widgets.h"
#include "paint_events.h"
#include "qt_fixture.h"

namespace {

const TColor kFormColor = RGB(255, 0, 255);
const QRgb kFormRgb = qRgb(255, 0, 255);

class MirrorTest : public QtTest {
 protected:
  TForm* newForm(int w = 640, int h = 480) {
    auto* f = new TForm(Application);
    f->setColor(kFormColor);
    f->setBounds(40, 30, w, h);
    return f;
  }
};

// Share of pixels inside r (of the grab) that are not the form's colour.
double coverage(const QImage& img, const QRect& r) {
  const int total = r.width() * r.height();
  return total == 0 ? 0.0 : 1.0 - double(countColor(img, kFormRgb, r)) / total;
}

// A press and release of the left button, as the window system delivers them: on the
// indicator of check and radio boxes, in the middle of anything else.
void click(QWidget* w) {
  const bool indicator = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
  const QPointF centre(indicator ? 7.0 : w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(centre);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

void typeKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

TEST_F(MirrorTest, EveryVisibleControlIsWhereTheModelPutsItAndAHiddenOneIsAbsent) {
  TForm* f = newForm(640, 400);
  f->setCaption("One of each");
  std::vector<TControl*> shown;
  auto* label = add<TLabel>(f, 10, 10, 0, 0);
  label->setCaption("A label");
  label->setColor(clWhite);
  shown.push_back(label);
  auto* button = add<TButton>(f, 10, 40, 90, 25);
  button->setCaption("Button");
  shown.push_back(button);
  auto* bitbtn = add<TBitBtn>(f, 110, 40, 90, 25);
  bitbtn->setCaption("BitBtn");
  shown.push_back(bitbtn);
  auto* check = add<TCheckBox>(f, 10, 80, 120, 20);
  check->setCaption("Check");
  check->setColor(clWhite);
  shown.push_back(check);
  auto* radio = add<TRadioButton>(f, 140, 80, 80, 20);
  radio->setCaption("Radio");
  radio->setColor(clWhite);
  shown.push_back(radio);
  auto* edit = add<TEdit>(f, 10, 110, 150, 22);
  edit->setText("edit");
  shown.push_back(edit);
  auto* memo = add<TMemo>(f, 10, 140, 200, 80);
  memo->Lines()->Add("memo line");
  shown.push_back(memo);
  auto* group = add<TRadioGroup>(f, 230, 10, 180, 100);
  group->setCaption("Group");
  group->setColor(clWhite);
  group->Items()->Add("one");
  group->Items()->Add("two");
  group->setItemIndex(1);
  shown.push_back(group);
  auto* box = add<TGroupBox>(f, 230, 120, 180, 60);
  box->setCaption("Box");
  box->setColor(clWhite);
  shown.push_back(box);
  auto* panel = add<TPanel>(f, 230, 190, 180, 40);
  panel->setColor(clWhite);
  shown.push_back(panel);
  auto* list = add<TListBox>(f, 420, 10, 200, 80);
  list->Items()->Add("item");
  shown.push_back(list);
  auto* grid = add<TStringGrid>(f, 420, 100, 200, 120);
  grid->setCells(0, 0, "head");
  shown.push_back(grid);
  auto* bar = add<TScrollBar>(f, 10, 250, 300, 17);
  shown.push_back(bar);
  auto* image = add<TImage>(f, 420, 240, 60, 40);
  image->Canvas()->Brush()->setColor(clBlue);
  image->Canvas()->FillRect(TRect(0, 0, 60, 40));
  shown.push_back(image);
  auto* hidden = add<TEdit>(f, 100, 300, 150, 40);
  hidden->setColor(clYellow);
  hidden->setVisible(false);
  f->Show();
  pumpQt();

  QWidget* window = widget(f);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "One of each");
  EXPECT_EQ(window->size(), QSize(f->ClientWidth(), f->ClientHeight()));
  const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), window->size());
  savePng(shot, "gui_qt_one_of_each.png");
  for (TControl* c : shown) {
    SCOPED_TRACE(c->ClassName());
    QWidget* w = widget(c);
    ASSERT_NE(w, nullptr);
    const QRect r(c->Left(), c->Top(), c->Width(), c->Height());
    EXPECT_EQ(w->geometry(), r);
    EXPECT_FALSE(w->isHidden());
    EXPECT_GT(r.width(), 0);
    // The control covers its rectangle in the picture; just outside it, the form shows.
    EXPECT_GT(coverage(shot, r.adjusted(1, 1, -1, -1)), 0.8);
    EXPECT_LT(coverage(shot, QRect(r.left(), r.bottom() + 2, r.width(), 1)), 0.2);
  }
  EXPECT_EQ(countColor(shot, qRgb(255, 255, 0)), 0);  // the hidden edit is absent
  EXPECT_TRUE(widget(hidden)->isHidden());
  EXPECT_EQ(coverage(shot, QRect(100, 300, 150, 40)), 0.0);
  // The image shows its bitmap as drawn.
  EXPECT_GT(countColor(shot, qRgb(0, 0, 255), QRect(420, 240, 60, 40)), 60 * 40 * 9 / 10);

  // The model moves and hides: the widgets follow; showing again brings it back.
  button->setBounds(300, 300, 100, 30);
  EXPECT_EQ(widget(button)->geometry(), QRect(300, 300, 100, 30));
  hidden->setVisible(true);
  EXPECT_FALSE(widget(hidden)->isHidden());
  // Own flags: a control in a hidden panel keeps its own Visible.
  auto* inner = add<TCheckBox>(panel, 5, 5, 60, 20);
  panel->setVisible(false);
  EXPECT_TRUE(inner->Visible());
  EXPECT_FALSE(widget(inner)->isHidden());
  EXPECT_FALSE(widget(inner)->isVisible());
}

// The widget class that shows each kind (a switch over every kind: a new kind must be added).
const std::type_info& widgetClassOf(TControlKind kind) {
  namespace qt = morvane::qt;
  switch (kind) {
    case TControlKind::Form: return typeid(qt::FormWindow);
    case TControlKind::Label: return typeid(qt::LabelWidget);
    case TControlKind::Button:
    case TControlKind::BitBtn: return typeid(QPushButton);
    case TControlKind::CheckBox: return typeid(QCheckBox);
    case TControlKind::RadioButton: return typeid(QRadioButton);
    case TControlKind::Edit: return typeid(QLineEdit);
    case TControlKind::Memo: return typeid(qt::MemoWidget);
    case TControlKind::RadioGroup: return typeid(qt::RadioGroupWidget);
    case TControlKind::ListBox: return typeid(QListWidget);
    case TControlKind::GroupBox: return typeid(qt::GroupWidget);
    case TControlKind::Panel: return typeid(qt::PanelWidget);
    case TControlKind::StringGrid: return typeid(QTableWidget);
    case TControlKind::ScrollBar: return typeid(QScrollBar);
    case TControlKind::Image: return typeid(qt::ImageWidget);
  }
  return typeid(void);
}

// A group box and a radio group as drawn: the frame's top line runs through the middle of
// the caption and stops short of its letters on both sides, and a radio group's items, each a
// circle high, sit below the caption inside the frame.
TEST_F(MirrorTest, AGroupCaptionBreaksTheFrameLineAndItemsSitBelowIt) {
  TForm* f = newForm(400, 200);
  auto* box = add<TGroupBox>(f, 10, 10, 180, 60);
  box->setCaption("Filter Attributes");
  auto* group = add<TRadioGroup>(f, 200, 10, 110, 44);
  group->setCaption("Pass Band  Def");
  group->Items()->Add("Center Freq");
  group->Items()->Add("Corner Freqs");
  for (TControl* c : {static_cast<TControl*>(box), static_cast<TControl*>(group)}) {
    c->setParentColor(false);
    c->setColor(clWhite);
  }
  f->Show();
  pumpQt();
  for (TControl* c : {static_cast<TControl*>(box), static_cast<TControl*>(group)}) {
    SCOPED_TRACE(c->Caption());
    const QImage img = widget(c)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The caption's letters: black ink in the top band, left half.
    QRect text;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < img.width() / 2 + 30; ++x)
        if (qGray(img.pixel(x, y)) < 60) text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isNull());
    // The frame's top line, found at the right where no caption is.
    int line = -1;
    for (int y = 0; y < img.height() && line < 0; ++y)
      if (!sameRgb(img.pixel(img.width() - 12, y), qRgb(255, 255, 255))) line = y;
    ASSERT_GE(line, 0);
    EXPECT_GT(line, text.top() + 1);
    EXPECT_LT(line, text.bottom() - 1);
    // On that row the line leaves a gap for the caption, two pixels either side: a column
    // with no letter in it shows the box's face there.
    const QRgb face = qRgb(255, 255, 255);
    for (int x = text.left() - 2; x <= text.right() + 2; ++x) {
      bool letter = false;
      for (int y = text.top(); y <= text.bottom(); ++y)
        if (y != line && !sameRgb(img.pixel(x, y), face)) letter = true;
      if (!letter) {
        EXPECT_TRUE(sameRgb(img.pixel(x, line), face)) << "x " << x;
      }
    }
    EXPECT_GE(text.left(), 4) << "the caption stands in from the frame's left line";
  }
  auto* items = static_cast<morvane::qt::RadioGroupWidget*>(widget(group));
  ASSERT_EQ(items->buttons.size(), 2u);
  const int circle = items->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight);
  const QRect first = items->buttons[0]->geometry(), second = items->buttons[1]->geometry();
  EXPECT_GE(first.height(), circle);
  EXPECT_GE(second.height(), circle);
  EXPECT_GT(first.top(), 10) << "below the caption";
  EXPECT_LE(first.bottom(), second.top() - 1);
  EXPECT_LT(second.bottom(), group->Height() - 1) << "inside the frame";
}

TEST_F(MirrorTest, EachKindOfControlIsShownByItsOwnWidgetClass) {
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::Label, .name = "label"},          {.kind = K::Button, .name = "button"},
      {.kind = K::BitBtn, .name = "bitBtn"},        {.kind = K::CheckBox, .name = "check"},
      {.kind = K::RadioButton, .name = "radio"},    {.kind = K::Edit, .name = "edit"},
      {.kind = K::Memo, .name = "memo"},            {.kind = K::RadioGroup, .name = "choice"},
      {.kind = K::ListBox, .name = "list"},         {.kind = K::GroupBox, .name = "group"},
      {.kind = K::Panel, .name = "panel"},          {.kind = K::StringGrid, .name = "grid"},
      {.kind = K::ScrollBar, .name = "bar"},        {.kind = K::Image, .name = "image"},
  };
  TForm* f = newForm();
  const std::vector<TControl*> built = morvane::BuildControls(f, rows);
  f->Show();
  ASSERT_NE(widget(f), nullptr);
  EXPECT_EQ(typeid(*widget(f)), widgetClassOf(K::Form));
  for (TControl* c : built) {
    SCOPED_TRACE(c->Name());
    QWidget* w = widget(c);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(typeid(*w), widgetClassOf(c->kind())) << typeid(*w).name();
    EXPECT_EQ(w->parentWidget(), widget(f));
  }
}

TEST_F(MirrorTest, AClickOnTheQtCheckBoxReachesTheModelOnce) {
  TForm* f = newForm();
  auto* check = add<TCheckBox>(f, 10, 10, 120, 20);
  check->setCaption("Check");
  int clicks = 0;
  check->OnClick = [&](TObject*) { ++clicks; };
  f->Show();
  auto* box = qobject_cast<QCheckBox*>(widget(check));
  ASSERT_NE(box, nullptr);
  click(box);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(box->isChecked());
  // From code: one OnClick from the model, none more from the widget's own signals.
  check->setChecked(false);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(box->isChecked());
  check->setChecked(false);
  EXPECT_EQ(clicks, 2);
  // A disabled box takes no click.
  check->setEnabled(false);
  box->click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(MirrorTest, RadioButtonsAndGroupsTakeUserClicksThroughTheModel) {
  TForm* f = newForm();
  auto* a = add<TRadioButton>(f, 10, 10, 100, 20);
  auto* b = add<TRadioButton>(f, 10, 40, 100, 20);
  int clicksA = 0, clicksB = 0;
  a->OnClick = [&](TObject*) { ++clicksA; };
  b->OnClick = [&](TObject*) { ++clicksB; };
  auto* group = add<TRadioGroup>(f, 200, 10, 300, 120);
  group->setColumns(5);
  for (int i = 0; i < 10; ++i) group->Items()->Add("item " + std::to_string(i));
  int groupClicks = 0;
  group->OnClick = [&](TObject*) { ++groupClicks; };
  f->Show();

  click(widget(a));
  click(widget(b));
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(qobject_cast<QRadioButton*>(widget(a))->isChecked());  // unchecked by the model
  click(widget(b));  // already checked: nothing
  EXPECT_EQ(clicksB, 1);

  // Column-major: with ten items in five columns, items 0, 2, 4, 6, 8 form the first row.
  const auto buttons = widget(group)->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 10);
  auto item = [&](int i) {
    for (QRadioButton* r : buttons)
      if (r->text() == QString("item %1").arg(i)) return r;
    return static_cast<QRadioButton*>(nullptr);
  };
  for (int i = 0; i < 10; i += 2) {
    EXPECT_EQ(item(i)->y(), item(0)->y()) << i;
    EXPECT_GT(item(i + 1)->y(), item(i)->y()) << i;
    EXPECT_EQ(item(i + 1)->x(), item(i)->x()) << i;
  }
  click(item(3));
  EXPECT_EQ(group->ItemIndex(), 3);
  EXPECT_EQ(groupClicks, 1);
  EXPECT_TRUE(item(3)->isChecked());
  group->setItemIndex(7);  // from code: the widget follows, one OnClick
  EXPECT_EQ(groupClicks, 2);
  EXPECT_TRUE(item(7)->isChecked());
  EXPECT_FALSE(item(3)->isChecked());
}

TEST_F(MirrorTest, TypingIntoAnEditRunsKeyPressBeforeTheCharacterArrives) {
  TForm* f = newForm();
  auto* edit = add<TEdit>(f, 10, 10, 150, 22);
  std::vector<std::string> seenByKeyPress, seenByChange;
  std::vector<WORD> keysDown;
  edit->OnKeyPress = [&](TObject*, char& k) {
    seenByKeyPress.push_back(edit->Text());
    if (k == 'x') k = 0;  // a handler may cancel a key
  };
  edit->OnChange = [&](TObject*) { seenByChange.push_back(edit->Text()); };
  edit->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { keysDown.push_back(k); };
  f->Show();
  edit->SetFocus();
  pumpQt();  // the window system activates the window
  QWidget* line = widget(edit);
  ASSERT_EQ(QApplication::focusWidget(), line);
  typeKey(line, Qt::Key_A, "a");
  typeKey(line, Qt::Key_X, "x");
  typeKey(line, Qt::Key_B, "b");
  typeKey(line, Qt::Key_Return, "\r");
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_EQ(qobject_cast<QLineEdit*>(line)->text(), "ab");
  EXPECT_EQ(seenByKeyPress, (std::vector<std::string>{"", "a", "a", "ab"}));
  EXPECT_EQ(seenByChange, (std::vector<std::string>{"a", "ab"}));
  EXPECT_EQ(keysDown, (std::vector<WORD>{'A', 'X', 'B', VK_RETURN}));
  // Editing keys the widget handles itself still reach the model through textEdited.
  typeKey(line, Qt::Key_Home, "");
  typeKey(line, Qt::Key_Delete, "");
  EXPECT_EQ(edit->Text(), "b");
  typeKey(line, Qt::Key_Backspace, "\b");  // at the start: nothing to remove
  typeKey(line, Qt::Key_End, "");
  typeKey(line, Qt::Key_Backspace, "\b");
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(qobject_cast<QLineEdit*>(line)->text(), "");
}

TEST_F(MirrorTest, TheFormShowsItsCanvasDrawnInAndOutsidePaint) {
  TForm* f = newForm(300, 200);
  int paints = 0;
  f->OnPaint = [&](TObject*) {
    ++paints;
    f->Canvas()->Brush()->setColor(clRed);
    f->Canvas()->FillRect(TRect(10, 10, 50, 50));
  };
  f->Show();
  pumpQt();
  EXPECT_EQ(paints, 1);  // the first paint comes from the loop, once
  QWidget* w = widget(f);
  QImage shot = w->grab().toImage();
  EXPECT_TRUE(sameRgb(shot.pixel(30, 30), qRgb(255, 0, 0)));
  EXPECT_TRUE(sameRgb(shot.pixel(100, 100), kFormRgb));  // erased with the form colour

  // Drawing outside OnPaint shows at once and lasts until the next erase.
  f->Canvas()->Brush()->setColor(clBlue);
  f->Canvas()->FillRect(TRect(100, 100, 120, 120));
  shot = w->grab().toImage();
  EXPECT_TRUE(sameRgb(shot.pixel(110, 110), qRgb(0, 0, 255)));
  // Expose-style repaints of the widget never run OnPaint.
  w->repaint();
  w->update();
  pumpQt();
  EXPECT_EQ(paints, 1);
  // Repaint erases, runs OnPaint and shows it before returning.
  f->Repaint();
  EXPECT_EQ(paints, 2);
  shot = w->grab().toImage();
  EXPECT_TRUE(sameRgb(shot.pixel(110, 110), kFormRgb));
  // Invalidate: one deferred erase and paint, however often it is asked for.
  f->Invalidate();
  f->Invalidate();
  EXPECT_EQ(paints, 2);
  pumpQt();
  EXPECT_EQ(paints, 3);
  // A client resize keeps the image and paints the new area.
  f->setClientWidth(400);
  pumpQt();
  EXPECT_EQ(w->width(), 400);
  shot = w->grab().toImage();
  EXPECT_TRUE(sameRgb(shot.pixel(350, 100), kFormRgb));
}

// A new drawing repaints the window around the controls that cover their box (a scroll bar,
// a coloured panel), and under those that let it show through (a transparent label, a check
// box) where the pixels under them changed, and the window then shows just what painting
// it afresh draws.
TEST_F(MirrorTest, ANewDrawingRepaintsWhatShowsItAndLeavesOpaqueControlsAlone) {
  TForm* f = newForm(300, 200);
  TColor fill = clRed;
  f->OnPaint = [&](TObject*) {
    f->Canvas()->Brush()->setColor(fill);
    f->Canvas()->FillRect(TRect(0, 0, 300, 200));
  };
  auto* bar = add<TScrollBar>(f, 0, 150, 300, 17);
  auto* panel = add<TPanel>(f, 10, 10, 80, 40);
  panel->setColor(clYellow);
  auto* label = add<TLabel>(f, 120, 20, 60, 16);
  label->setTransparent(true);
  label->setCaption("label");
  auto* check = add<TCheckBox>(f, 120, 60, 80, 20);
  check->setCaption("check");
  f->Show();
  for (int k = 0; k < 3; ++k) pumpQt();
  PaintEvents paints;
  for (TControl* c : std::initializer_list<TControl*>{bar, panel, label, check}) paints.watch(widget(c));
  QWidget* w = widget(f);
  for (TColor c : {clBlue, clGreen}) {
    fill = c;
    paints.clear();
    f->Repaint();
    pumpQt();
    EXPECT_EQ(paints[widget(bar)], 0);
    EXPECT_EQ(paints[widget(panel)], 0);
    EXPECT_EQ(paints[widget(label)], 1);
    EXPECT_EQ(paints[widget(check)], 1);
    const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage afresh = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), afresh.size());
    EXPECT_TRUE(shown == afresh);
    EXPECT_TRUE(sameRgb(shown.pixel(200, 100), morvane::qt::resolveColor(c).rgb()));
  }
  const auto showsWhatAFreshPaintDraws = [&] {
    const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return shown == w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  // The same drawing again: what shows through the label and the check box is unchanged,
  // so neither is painted again.
  paints.clear();
  f->Repaint();
  pumpQt();
  EXPECT_EQ(paints[widget(label)], 0);
  EXPECT_EQ(paints[widget(check)], 0);
  EXPECT_TRUE(showsWhatAFreshPaintDraws());
  // Drawing outside a paint, first beside the label and then under it in the same run:
  // the update that follows takes the label with it.
  paints.clear();
  f->Canvas()->Brush()->setColor(clRed);
  f->Canvas()->FillRect(TRect(250, 20, 260, 30));
  f->Canvas()->FillRect(TRect(125, 22, 140, 30));
  for (int k = 0; k < 3; ++k) pumpQt();
  EXPECT_EQ(paints[widget(label)], 1);
  EXPECT_EQ(paints[widget(check)], 0);
  EXPECT_TRUE(showsWhatAFreshPaintDraws());
}

// What a window shows of its drawing is the drawing pixel for pixel, however the region
// painted is cut up by the controls on it: a pattern with a different colour in every
// column and row, where a pixel taken from a neighbour shows.
TEST_F(MirrorTest, TheWindowShowsItsDrawingPixelForPixel) {
  TForm* f = newForm(300, 200);
  int shade = 0;
  const auto columnRgb = [&](int x) { return qRgb((x * 7 + shade) % 256, (x * 3) % 256, 128); };
  const auto rowRgb = [&](int y) { return qRgb(0, (y * 11 + shade) % 256, 255 - y); };
  const auto toColor = [](QRgb c) { return static_cast<TColor>(RGB(qRed(c), qGreen(c), qBlue(c))); };
  f->OnPaint = [&](TObject*) {
    for (int x = 0; x < 300; x += 3) {
      f->Canvas()->Brush()->setColor(toColor(columnRgb(x)));
      f->Canvas()->FillRect(TRect(x, 0, x + 1, 200));
    }
    for (int y = 0; y < 200; y += 5) {
      f->Canvas()->Brush()->setColor(toColor(rowRgb(y)));
      f->Canvas()->FillRect(TRect(0, y, 300, y + 1));
    }
  };
  auto* label = add<TLabel>(f, 120, 20, 60, 16);
  label->setTransparent(true);
  label->setCaption("label");
  auto* check = add<TCheckBox>(f, 120, 60, 80, 20);
  check->setCaption("check");
  add<TScrollBar>(f, 0, 150, 300, 17);
  f->Show();
  for (int k = 0; k < 3; ++k) pumpQt();
  QWidget* w = widget(f);
  const auto shown = [&] {
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  // Every pixel outside the controls' boxes against the pattern.
  const QRegion controls = QRegion(120, 20, 60, 16) + QRegion(120, 60, 80, 20) + QRegion(0, 150, 300, 17);
  const auto wrongPixels = [&](const QImage& image) {
    int wrong = 0;
    for (int y = 0; y < std::min(200, f->ClientHeight()); ++y)
      for (int x = 0; x < std::min(300, f->ClientWidth()); ++x) {
        if (controls.contains(QPoint(x, y))) continue;
        const QRgb want = y % 5 == 0 ? rowRgb(y) : x % 3 == 0 ? columnRgb(x) : kFormRgb;
        wrong += !sameRgb(image.pixel(x, y), want);
      }
    return wrong;
  };
  for (int k = 0; k < 2; ++k) {
    shade += 40;
    f->Repaint();
    pumpQt();
    EXPECT_EQ(wrongPixels(shown()), 0) << "repaint " << k;
  }
  // Drawing outside a paint, beside and under the label.
  f->Canvas()->Brush()->setColor(clRed);
  f->Canvas()->FillRect(TRect(250, 21, 251, 30));
  f->Canvas()->FillRect(TRect(175, 22, 176, 34));
  for (int k = 0; k < 3; ++k) pumpQt();
  const QImage now = shown();
  EXPECT_TRUE(sameRgb(now.pixel(175, 25), qRgb(255, 0, 0)));
  EXPECT_FALSE(sameRgb(now.pixel(176, 25), qRgb(255, 0, 0)));
  EXPECT_TRUE(sameRgb(now.pixel(250, 22), qRgb(255, 0, 0)));
  EXPECT_FALSE(sameRgb(now.pixel(251, 22), qRgb(255, 0, 0)));
  EXPECT_TRUE(now == w->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// A form that only erases shows its colour without its surface's pixels being made, under
// its transparent controls too, in a new colour once it changes; its first drawing makes
// them and shows, as does the erase that follows.
TEST_F(MirrorTest, AFormThatOnlyErasesShowsItsColourWithoutMakingPixels) {
  TForm* f = newForm(300, 200);
  bool draw = false;
  f->OnPaint = [&](TObject*) {
    if (!draw) return;
    f->Canvas()->Brush()->setColor(clBlue);
    f->Canvas()->FillRect(TRect(20, 100, 60, 140));
  };
  auto* label = add<TLabel>(f, 120, 20, 60, 16);
  label->setTransparent(true);
  add<TCheckBox>(f, 120, 60, 80, 20)->setCaption("check");
  f->Show();
  for (int k = 0; k < 3; ++k) pumpQt();
  QWidget* w = widget(f);
  auto* surface = dynamic_cast<morvane::qt::QImageDevice*>(f->surface());
  ASSERT_NE(surface, nullptr);
  const auto shown = [&] {
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QRect outside(0, 90, f->ClientWidth(), f->ClientHeight() - 90);  // below the controls
  const QRect underLabel(120, 20, 60, 16);
  EXPECT_EQ(countColor(shown(), kFormRgb, outside), outside.width() * outside.height());
  EXPECT_EQ(countColor(shown(), kFormRgb, underLabel), underLabel.width() * underLabel.height());
  EXPECT_FALSE(surface->hasPixels());
  f->setColor(RGB(0, 128, 0));
  f->Repaint();
  pumpQt();
  EXPECT_EQ(countColor(shown(), qRgb(0, 128, 0), outside), outside.width() * outside.height());
  EXPECT_EQ(countColor(shown(), qRgb(0, 128, 0), underLabel), underLabel.width() * underLabel.height());
  EXPECT_FALSE(surface->hasPixels());
  draw = true;
  f->Repaint();
  pumpQt();
  EXPECT_TRUE(surface->hasPixels());
  EXPECT_TRUE(sameRgb(shown().pixel(40, 120), qRgb(0, 0, 255)));
  EXPECT_TRUE(sameRgb(shown().pixel(100, 120), qRgb(0, 128, 0)));
  draw = false;
  f->Repaint();
  pumpQt();
  EXPECT_EQ(countColor(shown(), qRgb(0, 128, 0), outside), outside.width() * outside.height());
  EXPECT_TRUE(shown() == w->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(MirrorTest, ShowModalRunsANestedLoopUntilAButtonAnswers) {
  TForm* main = newForm();
  main->Show();
  int mainActivations = 0;
  main->OnActivate = [&](TObject*) { ++mainActivations; };
  TForm* dialog = newForm(200, 100);
  auto* ok = add<TButton>(dialog, 10, 10, 80, 25);
  ok->setModalResult(mrOk);
  bool wasModal = false;
  QTimer::singleShot(0, [&] {
    wasModal = QApplication::activeModalWidget() == widget(dialog);
    click(widget(ok));
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(widget(dialog)->isHidden());
  EXPECT_TRUE(main->Active());
  EXPECT_EQ(mainActivations, 1);
  // Close inside the loop answers mrCancel.
  QTimer::singleShot(0, [&] { dialog->Close(); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(MirrorTest, StayOnTopSwitchesInPlaceOnHiddenAndShownForms) {
  TForm* f = newForm();
  int shows = 0, activations = 0;
  f->OnShow = [&](TObject*) { ++shows; };
  f->OnActivate = [&](TObject*) { ++activations; };
  f->setFormStyle(fsStayOnTop);
  QWidget* w = widget(f);
  ASSERT_NE(w->windowHandle(), nullptr);
  EXPECT_TRUE(w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->isHidden());
  EXPECT_EQ(shows, 0);
  f->Show();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(activations, 1);
  const QRect before = w->geometry();
  f->setFormStyle(fsNormal);
  EXPECT_FALSE(w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->geometry(), before);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(activations, 1);
}

TEST_F(MirrorTest, TheGlobalCursorIsOneShapeNotAStack) {
  Screen->setCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->setCursor(crHourGlass);
  Screen->setCursor(crArrow);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  Screen->setCursor(crDefault);
  pumpQt();  // the default shape comes back once the loop runs
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // one pop empties it
}

// A shape costs the display server one request for each window each time it goes up or
// down, so the hourglass stays up from a computation's end until the loop runs: one asked
// for again before then sends nothing. Each row is one step, the shape over the windows
// after it and how many shapes have gone to the windows since the test began.
TEST_F(MirrorTest, TheHourglassComesDownWhenTheLoopRunsAndNotBetweenComputations) {
  constexpr TCursor kLoopRuns = 1;  // not a cursor id: the step runs the event loop
  struct Step {
    TCursor step;
    Qt::CursorShape shownAfter;  // Qt::BitmapCursor here: no override cursor
    long changesAfter;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"one computation", {{crHourGlass, Qt::WaitCursor, 1}, {crDefault, Qt::WaitCursor, 1},
                           {kLoopRuns, Qt::BitmapCursor, 2}}},
      {"computations one after another inside one handler",
       {{crHourGlass, Qt::WaitCursor, 1}, {crDefault, Qt::WaitCursor, 1}, {crHourGlass, Qt::WaitCursor, 1},
        {crDefault, Qt::WaitCursor, 1}, {crHourGlass, Qt::WaitCursor, 1}, {crDefault, Qt::WaitCursor, 1},
        {kLoopRuns, Qt::BitmapCursor, 2}, {kLoopRuns, Qt::BitmapCursor, 2}}},
      {"a computation still running when the loop runs keeps its hourglass",
       {{crHourGlass, Qt::WaitCursor, 1}, {crDefault, Qt::WaitCursor, 1}, {crHourGlass, Qt::WaitCursor, 1},
        {kLoopRuns, Qt::WaitCursor, 1}, {crDefault, Qt::WaitCursor, 1}, {kLoopRuns, Qt::BitmapCursor, 2}}},
      {"another shape shows at once, the hourglass coming down or not",
       {{crHourGlass, Qt::WaitCursor, 1}, {crDefault, Qt::WaitCursor, 1}, {crCross, Qt::CrossCursor, 2},
        {kLoopRuns, Qt::CrossCursor, 2}, {crHourGlass, Qt::WaitCursor, 3}, {crDefault, Qt::WaitCursor, 3},
        {kLoopRuns, Qt::BitmapCursor, 4}}},
      {"the default shape asked for with none up sends nothing",
       {{crDefault, Qt::BitmapCursor, 0}, {kLoopRuns, Qt::BitmapCursor, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pumpQt();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const long before = backend->globalCursorChanges();
    for (std::size_t n = 0; n < c.steps.size(); ++n) {
      const Step& s = c.steps[n];
      SCOPED_TRACE("step " + std::to_string(n));
      if (s.step == kLoopRuns) {
        pumpQt();
      } else {
        Screen->setCursor(s.step);
      }
      const QCursor* shown = QGuiApplication::overrideCursor();
      EXPECT_EQ(shown ? shown->shape() : Qt::BitmapCursor, s.shownAfter);
      EXPECT_EQ(backend->globalCursorChanges() - before, s.changesAfter);
    }
  }
}

TEST_F(MirrorTest, UserScrollingIsClampedAndReportedThroughOnScroll) {
  TForm* f = newForm();
  auto* bar = add<TScrollBar>(f, 0, 400, 600, 17);
  bar->setMax(500);
  bar->setPageSize(100);
  bar->setLargeChange(100);
  bar->setSmallChange(2);
  std::vector<TScrollCode> codes;
  int changes = 0;
  bar->OnScroll = [&](TObject*, TScrollCode code, int&) { codes.push_back(code); };
  bar->OnChange = [&](TObject*) { ++changes; };
  f->Show();
  auto* qbar = qobject_cast<QScrollBar*>(widget(bar));
  ASSERT_NE(qbar, nullptr);
  EXPECT_EQ(qbar->maximum(), 401);  // Max - PageSize + 1
  qbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(qbar->value(), 100);
  qbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->Position(), 102);
  for (int i = 0; i < 6; ++i) qbar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar->Position(), 401);
  EXPECT_EQ(qbar->value(), 401);
  EXPECT_EQ(codes.front(), scPageDown);
  EXPECT_EQ(codes[1], scLineDown);
  // From code: OnChange only, and the widget follows without a user event.
  const std::size_t scrolls = codes.size();
  bar->setPosition(20);
  EXPECT_EQ(qbar->value(), 20);
  EXPECT_EQ(codes.size(), scrolls);
  EXPECT_GT(changes, 0);
}

TEST_F(MirrorTest, AnExceptionFromAHandlerStopsAtTheDispatcher) {
  TForm* f = newForm();
  auto* button = add<TButton>(f, 10, 10, 80, 25);
  button->OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
  f->Show();
  click(widget(button));
  ASSERT_EQ(Application->ExceptionLog().size(), 1u);
  EXPECT_NE(Application->ExceptionLog()[0].find("handler failed"), std::string::npos);
}

TEST_F(MirrorTest, AFormDestroyedFromItsOwnButtonGoesSafely) {
  TForm* f = newForm();
  auto* button = add<TButton>(f, 10, 10, 80, 25);
  QPointer<QWidget> window = widget(f);
  QPointer<QWidget> buttonWidget = widget(button);
  button->OnClick = [&](TObject*) { delete f; };
  f->Show();
  click(buttonWidget);
  EXPECT_EQ(backend->widgetOf(button), nullptr);
  EXPECT_FALSE(window.isNull());  // deleteLater: still there while its event ran
  pumpQt();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(buttonWidget.isNull());
}

TEST_F(MirrorTest, AMemoFillOfTenThousandLinesReachesTheWidgetOnce) {
  TForm* f = newForm();
  auto* memo = add<TMemo>(f, 10, 10, 400, 300);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  f->Show();
  memo->Lines()->BeginUpdate();
  for (int i = 0; i < 10000; ++i) memo->Lines()->Add("line " + std::to_string(i));
  memo->Lines()->EndUpdate();
  EXPECT_EQ(changes, 10000);
  auto* text = qobject_cast<QPlainTextEdit*>(widget(memo));
  EXPECT_EQ(text->document()->blockCount(), 10000);
  EXPECT_EQ(text->document()->findBlockByNumber(9999).text(), "line 9999");
  // Lines added one by one outside an update are appended.
  memo->Lines()->Add("last");
  EXPECT_EQ(text->document()->blockCount(), 10001);
  EXPECT_EQ(text->document()->lastBlock().text(), "last");
}

}  // namespace

namespace {

TEST_F(MirrorTest, RunDrivesTheQtLoopFreesReleasedFormsAndEndsWithTheMainForm) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  ASSERT_NE(main, nullptr);
  main->Show();
  auto* other = new TForm(Application);
  bool otherDestroyed = false, releasedWhileHandlerRan = true;
  other->OnDestroy = [&](TObject*) { otherDestroyed = true; };
  other->Show();
  QPointer<QWidget> mainWindow = backend->widgetOf(main);
  QTimer::singleShot(0, [&] {
    other->Release();
    releasedWhileHandlerRan = otherDestroyed;  // not before this handler returns
  });
  bool destroyedLater = false;
  QTimer::singleShot(50, [&] {
    destroyedLater = otherDestroyed;
    main->Close();  // ends the loop
  });
  Application->Run();
  EXPECT_FALSE(releasedWhileHandlerRan);
  EXPECT_TRUE(destroyedLater);
  pumpQt();
  EXPECT_TRUE(mainWindow.isNull());  // the application's forms went after the loop
}

}  // namespace
