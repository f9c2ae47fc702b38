// What the labels of a design say, on the real main window through the transfer-function
// windows: the stop-band attenuation an elliptic design entered by its ratio reaches
// (against the degree equation and scipy's design, committed in data/), and the
// prewarping of a bilinear design.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "graphs/tfwindow.h"
#include "mainwindow/main.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

std::string FirstStartingWith(const std::vector<std::string>& texts, const std::string& start) {
  for (const std::string& t : texts)
    if (t.rfind(start, 0) == 0) return t;
  return "(none)";
}

double ReferenceAttenuation() {
  // Appended rather than added: GCC 12 warns of a bound the concatenation of a literal this
  // long never crosses.
  std::string path = MORVANE_TEST_DATA;
  path += "/elliptic_stopband.txt";
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') return std::strtod(line.c_str(), nullptr);
  return 0.0;
}

using Captions = CommandFixture;

TEST_F(Captions, AnEllipticStopBandByRatioShowsTheAttenuationReached) {
  const double reference = ReferenceAttenuation();
  ASSERT_NEAR(reference, 50.607, 0.001);
  m->FilType->userClickItem(6);  // Elliptic
  type(m->Order, "5");
  type(m->Ripple, "0.5");
  ASSERT_EQ(m->StopBand->ItemIndex(), 0) << "the stop band by its ratio";
  type(m->F3, "1.5");
  m->idomainClick(m);
  ASSERT_NE(GSfunc, nullptr);
  ASSERT_TRUE(GSfunc->Visible());
  EXPECT_NEAR(stopBandAttenReached, reference, 1e-6);
  const std::string line = FirstStartingWith(RecordedWindowTexts(GSfunc), "Stop Band Attenuation = ");
  ASSERT_NE(line, "(none)");
  const double shown = std::strtod(line.c_str() + std::string("Stop Band Attenuation = ").size(), nullptr);
  EXPECT_NEAR(shown, reference, 0.01) << line;
  EXPECT_EQ(line, "Stop Band Attenuation = 50.61 dB");

  // By its attenuation the caption keeps the entered value.
  m->StopBand->userClickItem(2);
  type(m->F3, "45");
  m->idomainClick(m);
  EXPECT_EQ(FirstStartingWith(RecordedWindowTexts(GSfunc), "Stop Band Attenuation = "), "Stop Band Attenuation = 45.00 dB");
}

TEST_F(Captions, APrewarpedBilinearDesignSaysSo) {
  m->FilImp->userClickItem(4);  // Digital
  ASSERT_EQ(m->Digital->ItemIndex(), 0) << "bilinear";
  for (const bool prewarp : {true, false}) {
    SCOPED_TRACE(prewarp);
    if (m->Alias->Checked() != prewarp) m->Alias->userClick();
    ASSERT_EQ(m->Alias->Checked(), prewarp);
    m->zdomain->userClick();
    ASSERT_NE(GZfunc, nullptr);
    ASSERT_TRUE(GZfunc->Visible());
    const std::vector<std::string> texts = RecordedWindowTexts(GZfunc);
    EXPECT_EQ(FirstStartingWith(texts, "Bilinear Transformation"),
              prewarp ? "Bilinear Transformation with Prewarping" : "Bilinear Transformation with no Prewarping");
  }
}

}  // namespace
