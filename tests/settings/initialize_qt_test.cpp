// The initial-settings page through the Qt backend (offscreen): a picture for a person to look
// at, every shown caption measured against its control and no two shown controls overlapping.
#include <gtest/gtest.h>

#ifdef MORVANE_HAVE_QT_BACKEND

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

#include "app/settingsfolder.h"
#include "app/startup.h"
#include "settings/initialize.h"
#include "tests/gui_qt/qt_fixture.h"
#include "tests/support/scratch.h"

namespace {

using InitialSettingsQtTest = QtTest;

bool shownOnForm(const TControl* c) {
  for (; c != nullptr && dynamic_cast<const TForm*>(c) == nullptr; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

bool isBox(const TControl* c) {
  return c->kind() == TControlKind::GroupBox || c->kind() == TControlKind::Panel;
}

// The room a caption needs in its control: the text, and the mark of a check or radio box.
int needed(const QWidget* w, const std::string& text, int mark) {
  return QFontMetrics(w->font()).horizontalAdvance(QString::fromStdString(text)) + mark;
}

void checkCaptions(morvane::qt::QtBackend* backend, TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!shownOnForm(c)) continue;
    QWidget* w = backend->widgetOf(c);
    ASSERT_NE(w, nullptr) << c->Name();
    switch (c->kind()) {
      case TControlKind::Label:
        EXPECT_LE(needed(w, c->Caption(), 0), c->Width()) << c->Name() << " " << c->Caption();
        break;
      case TControlKind::CheckBox:
      case TControlKind::RadioButton:
        EXPECT_LE(needed(w, c->Caption(), 18), c->Width()) << c->Name() << " " << c->Caption();
        break;
      case TControlKind::Button:
        EXPECT_LE(needed(w, c->Caption(), 6), c->Width()) << c->Name() << " " << c->Caption();
        break;
      case TControlKind::GroupBox:
        EXPECT_LE(needed(w, c->Caption(), 12), c->Width()) << c->Name() << " " << c->Caption();
        break;
      case TControlKind::RadioGroup: {
        auto* g = dynamic_cast<TRadioGroup*>(c);
        EXPECT_LE(needed(w, c->Caption(), 12), c->Width()) << c->Name();
        const int columns = std::max(1, g->Columns());
        const int rows = (g->Items()->Count() + columns - 1) / columns;
        for (int k = 0; k < g->Items()->Count(); ++k)
          EXPECT_LE(needed(w, g->Items()->Strings(k), 20), (c->Width() - 8) / columns)
              << c->Name() << " item " << g->Items()->Strings(k);
        EXPECT_LE(QFontMetrics(w->font()).height() * (rows + 1) - 4, c->Height()) << c->Name();
        break;
      }
      default: break;
    }
    // Shown siblings do not overlap, except a box stacked in front on purpose (the panels in
    // one place, the impedance box over the selection groups).
    for (int j = i + 1; j < parent->ControlCount(); ++j) {
      TControl* d = parent->Controls(j);
      if (!shownOnForm(d) || isBox(d)) continue;
      const bool apart = c->Left() + c->Width() <= d->Left() || d->Left() + d->Width() <= c->Left() ||
                         c->Top() + c->Height() <= d->Top() || d->Top() + d->Height() <= c->Top();
      EXPECT_TRUE(apart) << c->Name() << " overlaps " << d->Name();
    }
    if (auto* inner = dynamic_cast<TWinControl*>(c)) checkCaptions(backend, inner);
  }
}

TEST_F(InitialSettingsQtTest, PictureShowsEveryCaptionInsideItsControl) {
  morvane::test::TempFolder folder("morvane-init-qt");
  settingsFolder = folder.path();
  SetDefaultColours();
  TForm* main = nullptr;  // the page closes as a secondary form
  Application->CreateForm(main);
  Initialize = nullptr;
  Application->CreateForm(Initialize);
  ASSERT_NE(Initialize, nullptr);
  Initialize->Show();
  pumpQt();
  QWidget* widget = backend->widgetOf(Initialize);
  ASSERT_NE(widget, nullptr);
  morvane::test::OutputFolder out;
  ASSERT_TRUE(widget->grab().toImage().save(
      QString::fromStdString((out / "settings_initialize_page.png").string()), "PNG"));
  checkCaptions(backend, Initialize);
  // The other implementation panels, the line panel's real parameters and the impedance box.
  for (int imp = 1; imp < 5; ++imp) {
    SCOPED_TRACE(imp);
    Initialize->control<TRadioGroup>("FilImp").userClickItem(imp);
    pumpQt();
    checkCaptions(backend, Initialize);
  }
  // The custom magnitude box.
  Initialize->control<TRadioGroup>("FilType").userClickItem(7);
  Initialize->control<TRadioGroup>("CusDef").userClickItem(1);
  Initialize->control<TRadioGroup>("Custom").userClickItem(1);
  ASSERT_TRUE(Initialize->control("MagBox").Visible());
  pumpQt();
  checkCaptions(backend, Initialize);
  Initialize->control<TButton>("Lossy").userClick();
  Initialize->control<TCheckBox>("ComplexTrn").userClick();
  Initialize->control<TButton>("TrnCompSrc").userClick();
  pumpQt();
  checkCaptions(backend, Initialize);
  ASSERT_TRUE(widget->grab().toImage().save(
      QString::fromStdString((out / "settings_initialize_page_line.png").string()), "PNG"));
  Initialize->control<TButton>("Cancel").userClick();
  EXPECT_FALSE(Initialize->Visible());
  settingsFolder.clear();
  Initialize = nullptr;
}

}  // namespace

#endif
