// The main window under the Qt backend: a grab of the whole start window, written to the
// build folder as mainwindow_start.png, showing the factory design (third-order Butterworth
// low pass at 1 rad/s, 1 dB ripple, log axis 0.1 to 10) with the passive panel in front at the
// continuous response box's place.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settingsfolder.h"
#include "mainwindow/main.h"
#include "tests/gui_qt/layout_check.h"
#include "tests/gui_qt/qt_fixture.h"

namespace {

class MainWindowQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    saved_ = settingsFolder;
    settingsFolder.clear();  // no configuration, position or colour file
  }
  void TearDown() override {
    QtTest::TearDown();
    Main = nullptr;
    settingsFolder = saved_;
  }

 private:
  std::filesystem::path saved_;
};

QRgb rgbOf(TColor c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The style shades a box's face a little.
bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
         std::abs(qBlue(a) - qBlue(b)) < 40;
}

QRect rectIn(TControl* c) {
  int x = c->Left(), y = c->Top();
  for (TControl* p = c->Parent(); p != nullptr && p != Main; p = p->Parent()) {
    x += p->Left();
    y += p->Top();
  }
  return QRect(x, y, c->Width(), c->Height());
}

TEST_F(MainWindowQt, StartWindowPictureShowsTheFactoryDesign) {
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  pumpQt();
  QWidget* window = backend->widgetOf(Main);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString png = outputFile("mainwindow_start.png");
  ASSERT_TRUE(shot.save(png, "PNG")) << png.toStdString();
  ASSERT_EQ(shot.size(), QSize(Main->ClientWidth(), Main->ClientHeight()));

  // The window's blue shows between the groups, the boxes are cyan.
  const QRgb back = rgbOf(TMain::kFactoryBackColour);
  const QRgb box = rgbOf(TMain::kFactoryBoxColour);
  EXPECT_TRUE(sameRgb(shot.pixel(Main->FilAttBox->Left() - 2, 100), back));
  const QRect attributes = rectIn(Main->FilAttBox);
  int boxPixels = 0;
  for (int y = attributes.top(); y <= attributes.bottom(); ++y)
    for (int x = attributes.left(); x <= attributes.right(); ++x)
      boxPixels += near(shot.pixel(x, y), box);
  EXPECT_GT(boxPixels, rectIn(Main->FilAttBox).width() * rectIn(Main->FilAttBox).height() / 8);
  // The passive panel covers the response box: its own cyan fills that place.
  const QRect panel = rectIn(Main->Passive);
  EXPECT_EQ(panel.topLeft(), rectIn(Main->Ideal).topLeft());
  EXPECT_TRUE(near(shot.pixel(panel.left() + 10, panel.bottom() - 10), box));
  EXPECT_FALSE(inkBounds(shot, QRect(panel.left(), panel.top(), panel.width(), 12)).isNull())
      << "the panel's caption";

  // Text where the design's values and captions are.
  for (TControl* c : {static_cast<TControl*>(Main->Order), static_cast<TControl*>(Main->F1),
                      static_cast<TControl*>(Main->Zeros), static_cast<TControl*>(Main->Minf),
                      static_cast<TControl*>(Main->Maxf), static_cast<TControl*>(Main->Equal),
                      static_cast<TControl*>(Main->Exit)}) {
    EXPECT_FALSE(inkBounds(shot, rectIn(c)).isNull()) << c->Name();
  }
  // Hidden controls leave no trace: the termination box's grid is not drawn over the groups,
  // and a Butterworth design has no ripple to enter.
  EXPECT_FALSE(Main->Zbox->Visible());
  EXPECT_TRUE(inkBounds(shot, rectIn(Main->Ripple)).isNull());
}

// Every caption a user should read whole: labels, buttons, check boxes, radio items and box
// titles of the shown window, each against its widget's width.
std::vector<std::string> clippedCaptions(QWidget* window) {
  std::vector<std::string> clipped;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    QString text;
    int needed = 0;
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
      text = check->text();
      needed = check->sizeHint().width();
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      text = radio->text();
      needed = radio->sizeHint().width();
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      text = button->text();
      needed = button->fontMetrics().horizontalAdvance(text) + 6;
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      needed = label->fontMetrics().horizontalAdvance(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
      needed = group->fontMetrics().horizontalAdvance(text) + 8;
    }
    if (!text.isEmpty() && needed > w->width())
      clipped.push_back(text.toStdString() + " needs " + std::to_string(needed) + ", has " +
                        std::to_string(w->width()));
  }
  return clipped;
}

// A page in front hides the one behind it: the picture of its place is the same with the
// back page hidden.
TEST_F(MainWindowQt, APageInFrontHidesThePageBehind) {
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  Main->Trans->BringToFront();
  pumpQt();
  QWidget* window = backend->widgetOf(Main);
  ASSERT_NE(window, nullptr);
  const struct {
    TControl* front;
    TControl* back;
  } stacks[] = {{Main->Trans, Main->Ideal}, {Main->TBoxother, Main->TBoxlossy}};
  for (const auto& s : stacks) {
    SCOPED_TRACE(s.front->Name());
    const QRect place = rectIn(s.front);
    const QImage with = window->grab(place).toImage();
    s.back->setVisible(false);
    pumpQt();
    const QImage without = window->grab(place).toImage();
    s.back->setVisible(true);
    pumpQt();
    EXPECT_EQ(with, without);
  }
}

TEST_F(MainWindowQt, EveryShownCaptionFitsItsControl) {
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  pumpQt();
  QWidget* window = backend->widgetOf(Main);
  ASSERT_NE(window, nullptr);
  // Whichever implementation panel is in front.
  for (TGroupBox* panel : {Main->Passive, Main->Trans, Main->Active, Main->Switch, Main->DigBox}) {
    panel->BringToFront();
    pumpQt();
    const std::vector<std::string> clipped = clippedCaptions(window);
    EXPECT_TRUE(clipped.empty()) << panel->Name() << ": " << ::testing::PrintToString(clipped);
    // A picture of each panel in front, next to the start picture.
    savePng(window->grab().toImage(), "mainwindow_" + panel->Name() + ".png");
  }
  // And so does every control the layout refresh may show later.
  for (int i = 0; i < Main->ComponentCount(); ++i) {
    if (auto* c = dynamic_cast<TControl*>(Main->Components(i))) c->setVisible(true);
  }
  pumpQt();
  const std::vector<std::string> clipped = clippedCaptions(window);
  EXPECT_TRUE(clipped.empty()) << "all shown: " << ::testing::PrintToString(clipped);
}

// The radio groups in the designs that show them: every item's circle and text fit its own
// row and column, the items lie inside their frame below its caption, and the frame's top line
// runs through the caption.
TEST_F(MainWindowQt, RadioGroupsShowEveryItemWholeBelowTheirCaption) {
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  struct Case {
    const char* design;
    int type;            // Filter Type item
    int filterClass;     // Filter Class item
    int implementation;  // Implementation item
    std::vector<const TControl*> groups;
  };
  const Case cases[] = {
      {"start", 2, 0, 0, {Main->FilType, Main->HiLoPass, Main->RadHz, Main->FilImp}},
      {"Gaussian band pass", 0, 3, 0, {Main->BWcorners, Main->GausTrans}},
      {"elliptic", 6, 0, 0, {Main->StopBand}},
      {"line", 2, 0, 1, {Main->ETunits}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    Main->FilType->userClickItem(c.type);
    Main->HiLoPass->userClickItem(c.filterClass);
    Main->FilImp->userClickItem(c.implementation);
    pumpQt();
    for (const TControl* g : c.groups) EXPECT_TRUE(g->Showing()) << g->Name();
    const std::vector<std::string> faults = morvane::test::LayoutFaults(backend, Main);
    std::vector<std::string> mine;
    for (const TControl* g : c.groups) {
      const std::vector<std::string> of = morvane::test::FaultsOf(faults, {g});
      mine.insert(mine.end(), of.begin(), of.end());
    }
    EXPECT_TRUE(mine.empty()) << ::testing::PrintToString(mine);
  }
}

// Choosing each implementation through the list, as a user clicks it: the refresh brings its
// panel to the front, which is what the window shows at the panels' place. One picture per
// entry: mainwindow_choice_<entry>.png.
TEST_F(MainWindowQt, ChoosingAnImplementationShowsItsPanel) {
  Application->CreateForm(Main);
  ASSERT_NE(Main, nullptr);
  pumpQt();
  QWidget* window = backend->widgetOf(Main);
  ASSERT_NE(window, nullptr);
  const std::pair<int, TGroupBox*> choices[] = {{1, Main->Trans},  {2, Main->Active},
                                                {3, Main->Switch}, {4, Main->DigBox},
                                                {0, Main->Passive}};
  for (const auto& [entry, panel] : choices) {
    const std::string text = Main->FilImp->Items()->Strings(entry);
    SCOPED_TRACE(text);
    Main->FilImp->userClickItem(entry);
    pumpQt();
    QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::string file = "mainwindow_choice_" + text + ".png";
    for (char& c : file)
      if (c == ' ') c = '_';
    EXPECT_TRUE(shot.save(outputFile(file), "PNG"));
    // The widget under the panels' place belongs to the chosen panel, and the pixels there
    // are those of the panel alone.
    const QRect place = rectIn(panel);
    QWidget* hit = window->childAt(place.topLeft() + QPoint(place.width() / 2, 6));
    QWidget* panelWidget = backend->widgetOf(panel);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == panelWidget || panelWidget->isAncestorOf(hit))
        << hit->objectName().toStdString();
    EXPECT_EQ(shot.copy(place), panelWidget->grab().toImage().convertToFormat(QImage::Format_RGB32));
  }
}

}  // namespace
