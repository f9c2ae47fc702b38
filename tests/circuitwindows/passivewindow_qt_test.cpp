// The passive circuit window as a person sees it, on the Qt backend offscreen: every shown
// control whole and apart from the others, with the lossy options and with the netlist
// panel open, and a picture of each (saved as PNG in the test's output folder).
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "../gui_qt/layout_check.h"
#include "../gui_qt/qt_fixture.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "circuitwindows/passivewindow.h"
#include "records/recordtext.h"

namespace {

class PassiveWindowQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    startupInProgress = 0;
    Application->CreateForm(graphics);
    for (auto& v : cirViewStates) v = cir_init{};
    cirViewStates[1].sigDigits = 4;
    minFrequency = 10.0;
    maxFrequency = 1e5;
    maxTime = 0.02;
    // The fifth-order 1 dB Chebyshev ladder at 1000 rad/s between 50 ohms, each element
    // with a Q of 100.
    const long double g[5] = {2.1348815351400054944L, 1.0911072903865717485L, 3.0009229095890064715L,
                              1.0911072903865717485L, 2.1348815351400054944L};
    for (int v = 0; v < circuitVariants; ++v) {
      circuit& c = circuitSlots[v][1];
      c.clear();
      c.elementCount = 5;
      c.valid = 1;
      c.sourceOhms = c.loadOhms = 50.0L;
      c.sourceKind = 'V';
      c.finiteQ = 1;
      c.design.digits = 4;
      c.design.lowPass = true;
      c.design.filterType = 3;
      c.design.filterOrder = 5;
      c.design.passBandRipple = -1.0;
      c.design.standardCutOff = true;
      c.design.passBandAtten = -3.0102999566398125;
      c.design.referenceFrequency = 1000.0;
      c.design.loadResistance = c.design.sourceResistance = 50.0;
      for (int i = 1; i <= 5; ++i) {
        const bool shunt = i % 2 == 1;
        c.position[i] = shunt ? 0 : 1;
        c.kind[i] = shunt ? 0 : 1;
        c.value[i] = shunt ? g[i - 1] / 50000.0L : g[i - 1] * 50.0L / 1000.0L;
        c.q[i] = 100.0L;
        c.qFrequency[i] = 1000.0L;
      }
      CopyRecordText(c.date, "Wed Dec 16 01:00:00 2026");
    }
  }
  void TearDown() override {
    const DesignValues fresh;
    minFrequency = fresh.minFrequency;
    maxFrequency = fresh.maxFrequency;
    maxTime = fresh.maxTime;
    graphics = nullptr;
    QtTest::TearDown();
  }
  QImage grab(TForm* w) {
    pumpQt();
    QWidget* widget = backend->widgetOf(w);
    return widget != nullptr ? widget->grab().toImage() : QImage();
  }
};

TEST_F(PassiveWindowQt, EveryControlIsWholeWithTheLossOptionsAndTheNetlistPanel) {
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  auto* w = new TCirDraw(Application, 1, SlotReading::fromSlots);
  w->setCaption("Passive Filter 1");
  w->Show();
  pumpQt();
  w->Repaint();
  ASSERT_TRUE(w->Acomp->Visible());
  ASSERT_TRUE(w->Dispr->Visible());
  EXPECT_EQ(LayoutFaults(backend, w), none);
  const QImage plain = grab(w);
  ASSERT_FALSE(plain.isNull());
  savePng(plain, "circuitwindows_passive_window.png");

  w->NetList->Click();
  ASSERT_TRUE(w->NetBox->Visible());
  w->Repaint();
  EXPECT_EQ(LayoutFaults(backend, w), none);
  const QImage panel = grab(w);
  ASSERT_FALSE(panel.isNull());
  savePng(panel, "circuitwindows_passive_netlist.png");
}

}  // namespace
