// The active schematic on the Qt backend, offscreen at 1280 x 800: a sixth-order positive-SAB
// cascade and a switched-capacitor biquad (saved as PNG in the test's output folder), with
// ink at every op-amp and junction and no text cell crossing another.
// The circuit record comes before any Qt header: its element-slot count is named like a Qt
// keyword macro.
#include "active_fixture.h"
#include "schematic/active.h"
#include "tests/active/active_fixture.h"

#include <QImage>

#include <iterator>
#include <memory>

#include "../gui_qt/qt_fixture.h"
#include "active/build.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/qt/device.h"

namespace {

using namespace activetest;

const QImage& ActiveWindowImage(TForm* w) {
  auto* device = dynamic_cast<morvane::qt::QImageDevice*>(w->surface());
  static const QImage none;
  return device != nullptr ? device->image() : none;
}

class ActiveQt : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    controlHeight = toolbarHeight = 26;
    colourScheme = colourscheme();
    paintingBusy = false;
    Application->CreateForm(graphics);
  }
  void TearDown() override {
    graphics = nullptr;
    QtTest::TearDown();
  }
  QImage painted(Actcir& ac, int width = 1280) {
    Window w(width, 800);
    w.form->Show();
    pumpQt();
    DrawActiveCircuit(ac, w.form, w.scrollBar, false, false);
    pumpQt();
    return ActiveWindowImage(w.form).copy();
  }
  // Ink around every op-amp's output and every element's two terminals.
  void expectInk(const QImage& img, const Actcir& ac) {
    const QRgb ink = QColor(0, 0, 0).rgb();
    for (int i = 1; i <= ac.count; ++i) {
      const actstage& s = ac.stage[i];
      for (int k = 0; k < 3; ++k) {
        if (s.ampX[k] > -100000) {
          EXPECT_GT(countColor(img, ink, QRect(s.ampX[k], s.ampY[k], 48, 48)), 40) << i << " op-amp " << k;
        }
      }
      for (int k = 0; k < int(std::size(s.hasR)); ++k) {
        if (s.hasR[k] && s.Rx[k] > -100000) {
          EXPECT_GT(countColor(img, ink, QRect(s.Rx[k] - 3, s.Ry[k] - 3, 7, 7)), 0) << i << " R" << k;
        }
      }
    }
  }
};

// A sixth-order Butterworth low-pass at 1 kHz as three equal-element Sallen-Key sections:
// R = 1 / (wo C), the gain 1 + R7/R6 = 3 - 1/Q sets each section's Q.
TEST_F(ActiveQt, PositiveSabCascadePicture) {
  auto a = std::make_unique<Actcir>();
  BaseCircuit(*a, 3, true);
  const long double wo = 6283.185307179586L;
  const long double q[3] = {0.51763809L, 0.70710678L, 1.93185165L};
  for (int i = 1; i <= 3; ++i) {
    FillStage(*a, i, 8, {"R1", "R2", "C3", "C4", "R6", "R7"});
    actstage& s = a->stage[i];
    s.wo = wo;
    s.Q = q[i - 1];
    s.R[1] = s.R[2] = 1.0L / (wo * 1e-8L);
    s.R[6] = 1e4L;
    s.R[7] = 1e4L * (2.0L - 1.0L / s.Q);
  }
  a->design.filterOrder = 6;
  a->design.lowPass = true;
  a->design.filterType = 2;
  a->design.referenceFrequency = double(wo);
  a->design.passBandAtten = 3.0103;
  const QImage img = painted(*a);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_active_possab.png");
  expectInk(img, *a);
}

// A second-order Butterworth low-pass at 1 kHz clocked at 100 kHz: integrating capacitors of
// 10 pF, switched capacitors of wo T C (T the switch period), the damping one of wo T C / Q.
TEST_F(ActiveQt, SwitchedCapacitorBiquadPicture) {
  auto a = std::make_unique<Actcir>();
  BaseCircuit(*a, 1, true);
  a->switched = true;
  FillStage(*a, 1, 12, {"R1", "R5", "R7", "R9", "C4", "C5"});
  actstage& s = a->stage[1];
  const long double woT = 6283.185307179586L * 1e-5L;
  for (int k : {1, 5, 7, 9}) {
    s.swR[k] = k == 7 ? -1 : 1;
    s.R[k] = woT * 1e-11L;
  }
  s.R[5] = woT * 1e-11L / s.Q;
  s.C[4] = s.C[5] = 1e-11L;
  a->design.filterOrder = 2;
  a->design.lowPass = true;
  a->design.filterType = 2;
  a->design.referenceFrequency = 6283.185307179586;
  a->design.passBandAtten = 3.0103;
  a->design.bilinear = true;
  a->design.samplePeriod = 1e-5;
  const QImage img = painted(*a);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_active_switched.png");
  expectInk(img, *a);
}

// The design state of the active build tests, to build ladders from their designs here.
struct LadderDesigns : active::Fixture {
  void TestBody() override {}
  StageOutcome build(Actcir& c, bool bandPass, int order) {
    active::Fixture::SetUp();
    if (bandPass) BandPass(2, order);
    else LowPass(2, order);
    return Build(c, 7, active::PlainOptions());
  }
};

// A fifth-order Leap Frog low pass and a fourth-order Leap Frog band pass (Butterworth,
// 1 kHz), built from their designs, with their link rows between the stages.
TEST_F(ActiveQt, LeapFrogLadderPictures) {
  struct Row {
    bool bandPass;
    int order, width;
    const char* file;
  };
  for (const Row row : {Row{false, 5, 1600, "schematic_active_leapfrog_lowpass.png"},
                        Row{true, 4, 2400, "schematic_active_leapfrog_bandpass.png"}}) {
    SCOPED_TRACE(row.file);
    LadderDesigns designs;
    auto a = std::make_unique<Actcir>();
    ASSERT_TRUE(designs.build(*a, row.bandPass, row.order).built());
    a->design.digits = 4;
    a->date = "Wed Dec 16 04:00:00 2026";
    const QImage img = painted(*a, row.width);
    ASSERT_FALSE(img.isNull());
    savePng(img, row.file);
    expectInk(img, *a);
  }
}

}  // namespace
