// The transmission-line circuit window as a person sees it, on the Qt backend offscreen: a
// microstrip band pass of shunt and series resonators with every shown control whole and
// apart from the others, and its picture (saved as PNG in the test's output folder).
#include <QImage>
#include <QWidget>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../gui_qt/layout_check.h"
#include "../gui_qt/qt_fixture.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "circuitwindows/linewindow.h"
#include "lines/realise.h"
#include "records/recordtext.h"
#include "tests/passive/analysis_fixture.h"

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// A third-order Butterworth band pass, 10 % wide at 1 GHz between 50 ohms, with capacitor Q
// 200, designed as such so that the caption tells the truth.
circuit BandPassLadder() {
  const std::vector<long double> g = analysis::Butterworth(3);
  const long double w0 = 2.0L * kPi * 1e9L, d = 0.1L, r = 50.0L;
  circuit c;
  for (int k = 1; k <= 3; ++k) {
    const bool shunt = k % 2 == 1;
    c.position[k] = shunt ? 0 : 1;
    c.kind[k] = 3;
    c.resonatorC[k] = shunt ? g[k - 1] / (r * w0 * d) : d / (g[k - 1] * r * w0);
    c.resonatorL[k] = shunt ? r * d / (g[k - 1] * w0) : g[k - 1] * r / (w0 * d);
    c.qFrequency[k] = w0;
  }
  c.elementCount = 3;
  c.valid = 1;
  c.sourceOhms = c.loadOhms = r;
  c.sourceKind = 'V';
  param& p = c.design;
  p.bandPass = true;
  p.filterType = 2;
  p.filterOrder = 3;
  p.digits = 4;
  p.hertzUnits = true;
  p.referenceFrequency = static_cast<double>(w0);
  p.lowerEdge = static_cast<double>(w0 * (1.0L - d / 2));
  p.upperEdge = static_cast<double>(w0 * (1.0L + d / 2));
  p.bandWidth = static_cast<double>(w0 * d);
  p.passBandAtten = -3.0102999566398125;
  p.sourceResistance = p.loadResistance = 50.0;
  p.lineSourceResistance = p.lineLoadResistance = 50.0;
  p.lineCapacitorQ = 200.0;
  return c;
}

class LineWindowQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    startupInProgress = 0;
    Application->CreateForm(graphics);
    for (auto& v : trnViewStates) v = trn_init{};
    trnViewStates[1].sigDigits = 4;
  }
  void TearDown() override {
    graphics = nullptr;
    QtTest::TearDown();
  }
  QImage grab(TForm* w) {
    pumpQt();
    QWidget* widget = backend->widgetOf(w);
    return widget != nullptr ? widget->grab().toImage() : QImage();
  }
};

TEST_F(LineWindowQt, MicrostripBandPassWindow) {
  using morvane::test::LayoutFaults;
  const std::vector<std::string> none;
  // The window takes the variants the test realises.
  auto* w = new TCirTline(Application, 1, SlotReading::keepRecords);
  const circuit c = BandPassLadder();
  LineRealisation o;
  o.segmentZ0 = 50.0L;
  o.aliasFrequency = 3.0L * c.design.referenceFrequency;
  o.velocity = speedOfLight / std::sqrt(9.8L);
  o.velocityPercent = 100.0L / std::sqrt(9.8L);
  o.medium.lineKind = lineKindMicrostrip;
  o.medium.relPermittivity = 9.8;
  o.medium.height = 0.635e-3;
  o.medium.thickness = 5e-6;
  for (int v : {1, 3}) {
    RealiseTransline(w->lineVariants[v], c, o);
    CopyRecordText(w->lineVariants[v].date, "Wed Dec 16 01:00:00 2026");
    CopyRecordText(w->lineVariants[v].annotation1, "Alumina, 0.635 mm");
  }
  ASSERT_TRUE(w->lineVariants[1].valid);
  w->setCaption("Transmission Line Filter 1");
  w->Balance->setChecked(false);
  w->Balance->setVisible(false);
  w->setBounds(0, 0, 1040, 640);
  w->Show();
  pumpQt();
  w->Repaint();
  EXPECT_TRUE(w->Dispq->Visible());
  EXPECT_FALSE(w->ScrollBar->Visible());
  EXPECT_EQ(LayoutFaults(backend, w), none);
  const QImage picture = grab(w);
  ASSERT_FALSE(picture.isNull());
  savePng(picture, "circuitwindows_line_window.png");
  w->Acomp->setChecked(true);
  w->Repaint();
  EXPECT_EQ(LayoutFaults(backend, w), none);
  const QImage other = grab(w);
  ASSERT_FALSE(other.isNull());
  savePng(other, "circuitwindows_line_window_other_info.png");
}

}  // namespace
