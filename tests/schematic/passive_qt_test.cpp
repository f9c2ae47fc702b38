// The passive schematic on the Qt backend, offscreen: the picture of a window (saved as PNG
// in the test's output folder) with ink at every junction dot and in the caption band.
#include <QImage>

#include <memory>

#include "../gui_qt/qt_fixture.h"
#include "app/graphicsform.h"
#include "app/startup.h"
#include "gui/qt/device.h"
#include "passive/variants.h"
#include "schematic/passive.h"
#include "schematic_fixture.h"

namespace {

using namespace schematictest;

const QImage& WindowImage(TForm* w) {
  auto* device = dynamic_cast<morvane::qt::QImageDevice*>(w->surface());
  static const QImage none;
  return device != nullptr ? device->image() : none;
}

class PassiveQt : public QtTest {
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
  // Draws c in a shown window (870 x 640 unless said) and returns the window's picture.
  QImage painted(circuit& c, TForm*& form, int width = 870, int height = 640) {
    Window w(width, height);
    form = w.form;
    w.form->Show();
    pumpQt();
    DrawPassiveCircuit(c, c, w.form, w.scrollBar, false, false);
    pumpQt();
    return WindowImage(w.form).copy();
  }
};

TEST_F(PassiveQt, LadderPictureHasInkAtEveryJunction) {
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, ChebyshevG(5, 1.0), 50.0L, 1000.0L, true, 3, 1.0);
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_ladder.png");
  const QRgb ink = QColor(0, 0, 0).rgb();
  const int u = rec->drawScale;
  const int yB = ElementY(*rec, 1) + u;
  for (const int i : {1, 3, 5}) {
    const int x = ElementX(*rec, i);
    for (const int y : {ElementY(*rec, i), yB})
      EXPECT_GT(countColor(img, ink, QRect(x - 4, y - 4, 9, 9)), 0) << i << " " << y;
  }
  EXPECT_GT(countColor(img, ink, QRect(0, 2 * toolbarHeight, 870, 40)), 0) << "caption heading";
}

TEST_F(PassiveQt, ResonatorLadderPicture) {
  // A band-pass shape: series LC pairs and shunt LC pairs alternate.
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, {1.0L, 2.0L, 1.0L}, 50.0L, 1000.0L);
  rec->design.lowPass = false;
  rec->design.bandPass = true;
  for (int i = 1; i <= 3; ++i) {
    rec->kind[i] = 3;
    rec->resonatorL[i] = (i == 2 ? 0.1L : 1e-3L);
    rec->resonatorC[i] = (i == 2 ? 1e-5L : 1e-3L);
  }
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_resonators.png");
  EXPECT_GT(countColor(img, QColor(0, 0, 0).rgb()), 500);
}

TEST_F(PassiveQt, BridgedPicture) {
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, {1.0L, 1.0L, 1.0L}, 50.0L, 1000.0L);
  const long double L[4] = {0, 2e-3L, 1.5e-3L, 2e-3L};
  const long double C[4] = {0, 4e-7L, 6e-7L, 4e-7L};
  for (int i = 1; i <= 3; ++i) {
    rec->position[i] = 0;
    rec->kind[i] = 3;
    rec->resonatorL[i] = L[i];
    rec->resonatorC[i] = C[i];
  }
  rec->equalizerMember[1] = 1;
  rec->sectionPart[1] = 0;
  rec->pairValueA[1] = 3.3e-8L;
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_bridged.png");
  EXPECT_GT(countColor(img, QColor(0, 0, 0).rgb()), 500);
}

TEST_F(PassiveQt, ShuntEqualiserPicture) {
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, ChebyshevG(3, 0.5), 50.0L, 1000.0L, true, 3, 0.5);
  rec->equalizerShown = 1;
  rec->ampEquShunt = 1;
  equalizerstage& P = rec->equalizerStages[0];
  P.value[0] = 2.2e-3L;
  P.value[2] = 4.7e-7L;
  P.value[12] = 1.0L / std::sqrt(2.2e-3L * 4.7e-7L);
  P.value[14] = 33.0L;
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_shunt_equaliser.png");
  EXPECT_GT(countColor(img, QColor(0, 0, 0).rgb()), 500);
}

TEST_F(PassiveQt, BalancedBridgedPicture) {
  // A "Balance 1" section: series L, shunt C, series L bridged by a capacitor, the two
  // series arms and the bridge with their second-leg twins.
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, {1.0L, 1.0L, 1.0L}, 50.0L, 1000.0L, false);
  rec->balanced = 1;
  rec->balancedAuxFlag = 1;
  rec->balancedSourceResistance = 50.0L;
  for (int i : {1, 3}) {
    rec->value[i] /= 2;
    rec->balancedPresent[i] = rec->balancedAux[i] = 1;
    rec->twin.value[i] = rec->value[i];
  }
  rec->equalizerMember[1] = 1;
  rec->sectionPart[1] = 0;
  rec->pairValueA[1] = rec->twin.pairValueA[1] = 3.3e-6L;
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_bridged_balanced.png");
  EXPECT_GT(countColor(img, QColor(0, 0, 0).rgb()), 500);
}

void FillPictureNetwork(equalizerstage& st, long double l1, long double c1, long double r, bool second) {
  st = equalizerstage{};
  st.value[0] = l1;
  st.value[2] = c1;
  st.value[12] = 1.0L / std::sqrt(l1 * c1);
  st.value[14] = r;
  if (second) {
    st.value[1] = 2 * l1;
    st.value[3] = c1 / 3;
    st.value[13] = 1.0L / std::sqrt(st.value[1] * st.value[3]);
  }
}

TEST_F(PassiveQt, SeriesEqualiserPicture) {
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, ChebyshevG(3, 0.5), 50.0L, 1000.0L, true, 3, 0.5);
  rec->equalizerShown = 1;
  rec->ampEquSeries = 1;
  FillPictureNetwork(rec->equalizerStages[1], 1.5e-3L, 6.8e-7L, 82.0L, true);
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_series_equaliser.png");
  EXPECT_GT(countColor(img, QColor(0, 0, 0).rgb()), 500);
}

TEST_F(PassiveQt, BothEqualisersOnABalancedCircuitPicture) {
  auto rec = std::make_unique<circuit>();
  FillLadder(*rec, ChebyshevG(3, 0.5), 50.0L, 1000.0L, true, 3, 0.5);
  rec->balanced = 1;
  rec->balancedSourceResistance = 50.0L;
  rec->balancedPresent[2] = 1;
  rec->value[2] /= 2;
  rec->twin.value[2] = rec->value[2];
  rec->equalizerShown = 1;
  rec->ampEquShunt = rec->ampEquSeries = 1;
  FillPictureNetwork(rec->equalizerStages[3], 2.2e-3L, 4.7e-7L, 33.0L, false);
  FillPictureNetwork(rec->equalizerStages[4], 1e-3L, 1e-6L, 47.0L, false);
  FillPictureNetwork(rec->equalizerStages[5], 1e-3L, 1e-6L, 47.0L, false);
  rec->sourceSideResistance = rec->loadSideResistance = 12.0L;
  rec->balancedSourceSideResistance = rec->balancedLoadSideResistance = 12.0L;
  TForm* form = nullptr;
  const QImage img = painted(*rec, form);
  ASSERT_FALSE(img.isNull());
  savePng(img, "schematic_passive_both_equalisers_balanced.png");
  EXPECT_GT(countColor(img, QColor(0, 0, 0).rgb()), 500);
}

// A Butterworth low pass of order 3 (1 kHz, 50 ohms) with two all-pass sections at its load
// end: the coil form of the root 0.8 + 0.3j (its coils coupled, a capacitor bridge) and the
// real root 1 (coupled coils around a capacitor); lossless, values of the normalised
// sections scaled to 1 kHz and 50 ohms.
void SectionLadder(circuit& c) {
  FillLadder(c, {1.0L, 2.0L, 1.0L}, 50.0L, 1000.0L, true, 2);
  const long double w0 = 1000.0L, R = 50.0L;
  const auto L = [&](long double v) { return v * R / w0; };
  const auto C = [&](long double v) { return v / (R * w0); };
  c.elementCount = 9;
  const int kind[] = {1, 3, 1, 1, 0, 1}, position[] = {1, 0, 1, 1, 0, 1};
  for (int k = 4; k <= 9; ++k) {
    c.kind[k] = kind[k - 4];
    c.position[k] = position[k - 4];
    c.qFrequency[k] = w0;
  }
  c.value[4] = c.value[6] = L(1.09596L);
  c.resonatorL[5] = L(0.31254L);
  c.resonatorC[5] = C(4.38261L);
  c.equalizerMember[4] = 1;
  c.sectionPart[4] = 0;
  c.pairValueA[4] = C(0.31254L);
  c.pairValueD[4] = w0;
  c.value[7] = c.value[9] = L(0.5L);
  c.value[8] = C(2.0L);
  for (const auto& [first, last] : {std::pair{4, 6}, std::pair{7, 9}}) {
    c.coupling[first] = last;
    c.coupling[last] = -first;
  }
  c.design.filterOrder = 3;
}

// The reference pictures of the two section forms of the balanced circuits: the lattices of
// the "Balance" form (an LC-pair lattice and a capacitor lattice, each cross arm hung from
// the other side's rail) and the bridged tees of the "Balance 1" form (bridges on both legs,
// coupling bars where the coils are coupled). The crossings carry ink.
TEST_F(PassiveQt, LatticeAndBridgedTeePictures) {
  auto plain = std::make_unique<circuit>(), balanced = std::make_unique<circuit>(),
       balance1 = std::make_unique<circuit>();
  SectionLadder(*plain);
  BuildBalancedCircuit(*plain, *balanced);
  BuildBalance2Circuit(*plain, *balanced, *balance1);
  TForm* form = nullptr;
  const QImage lattice = painted(*balanced, form, 1500, 640);
  ASSERT_FALSE(lattice.isNull());
  savePng(lattice, "schematic_passive_lattice.png");
  const QRgb ink = QColor(0, 0, 0).rgb();
  const int u = balanced->drawScale;
  for (const int last : {6, 9}) {
    // The two cross lines meet half way between the arms.
    const bool pairs = balanced->kind[last] == 3;
    const int x = (ElementX(*balanced, last - 2) + ElementX(*balanced, last)) / 2;
    const int y = ElementY(*balanced, last) + (pairs ? 47 * u / 40 : 7 * u / 20);
    EXPECT_GT(countColor(lattice, ink, QRect(x - 2, y - 2, 5, 5)), 0) << last;
  }
  const QImage tee = painted(*balance1, form, 1500, 640);
  ASSERT_FALSE(tee.isNull());
  savePng(tee, "schematic_passive_bridged_tee_balanced.png");
  EXPECT_GT(countColor(tee, ink), 500);
}

}  // namespace
