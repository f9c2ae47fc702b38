#include "synthesis/validate.h"

#include <cmath>
#include <optional>
#include <string>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/plainnumbers.h"

namespace {

struct Refusal {
  std::string line1;
  std::optional<std::string> line2;
};

bool stopBandType() { return !firDesign && filterType >= 4 && filterType <= 6; }

// The lines of a stop band that is too close (row 25) or too far (row 26).
Refusal stopBandLines(bool tooFar) {
  if (stopBandByFreq) {
    if (diplexer1Class || diplexer2Class) return {"", std::nullopt};
    if (lowPassClass) {
      return tooFar ? Refusal{"Stop band frequency is too large",
                              "For a low pass filter, the stop band frequency must be less than twenty times the pass band"}
                    : Refusal{"Stop band frequency is less than pass band frequency",
                              "For a low pass filter, the stop band frequency must be greater than the pass band"};
    }
    if (highPassClass) {
      return tooFar ? Refusal{"Stop band frequency is too small",
                              "For a hi pass filter, the stop band frequency must be greater than one twentieth of pass band"}
                    : Refusal{"Stop band frequency is greater than pass band frequency",
                              "For a hi pass filter, the stop band frequency must be less than the pass band"};
    }
    if (bandPassClass) {
      return tooFar ? Refusal{"Stop band width is too large",
                              "For a band pass filter, the stop band width must be less than twenty times the pass band"}
                    : Refusal{"Stop band width is less Than pass band width",
                              "For a band pass filter, the stop band width must be greater than the pass band"};
    }
    return tooFar ? Refusal{"Stop band width is too small",
                            "For a band stop filter, the stop band width must be greater than one twentieth of the pass band"}
                  : Refusal{"Stop band width is greater than pass band width",
                            "For a band stop filter, the stop band width must be less than the pass band"};
  }
  return tooFar ? Refusal{"Stop band ratio is greater than 50", "All filters must have a stop band ratio less than 50."}
                : Refusal{"Stop Band Ratio is Less Than 1.", "All Filters Must Have a Stop Band Ratio Greater Than 1.0"};
}

bool ripplePeriodOutside(const std::string& text, bool shown) {
  const double value = ReadPlainReal(text);
  return (shown && value > 2.8) || value < 0.0;
}

std::optional<Refusal> firstRefusal(const DesignControlState& controls) {
  const int hiOrder = ReadPlainInteger(controls.orderHiText);
  if (filterOrder <= 0 || (controls.orderHiShown && hiOrder < 1)) return Refusal{"Minimum Order is 1", std::nullopt};
  if (controls.rippleShown && std::fabs(static_cast<double>(passBandRipple)) > 100.0) {
    return Refusal{"Ripple Must Be Less Than 100 dB", std::nullopt};
  }
  if (filterOrderHi != 0 && filterType > 3 && (filterOrder + filterOrderHi) % 2 != 0) {
    std::optional<std::string> type;
    if (filterType == 4) type = "For Chebyshev II Asymmetric Filters";
    if (filterType == 5) type = "For Hourglass Asymmetric Filters";
    if (filterType == 6) type = "For Elliptic Asymmetric Filters";
    return Refusal{"The Sum of High and Low Orders Must be even", type};
  }
  const Refusal period{"Ripple Period Must Be", std::string("Between 0. and 2.8 Inclusive")};
  if (ripplePeriodOutside(controls.ripplePeriodText, controls.ripplePeriodShown)) return period;
  if (ripplePeriodOutside(controls.ripplePeriod2Text, controls.ripplePeriod2Shown)) return period;
  if (stopBandType() && stopBandByAtten && filterOrder == 1) {
    return Refusal{"Stop Band Attenuation Undefined", std::string("for First Order Stop Band Filters.")};
  }
  if (stopBandType() && stopBandByAtten && evenOrderModification && filterOrder == 2) {
    return Refusal{"Stop Band Attenuation Undefined",
                   std::string("for Even Order Modified Second Order Stop Band Filters")};
  }
  if (((!firDesign && stopBandByAtten) || (firDesign && firType == 7)) && stopBandAtten > 500.0) {
    return Refusal{"Stop Band Attenuation Cannot be < -500 dB", std::nullopt};
  }
  if (filterType != 7 && !firDesign && filterOrderHi != 0 && !controls.zigZag.on() &&
      filterOrder + filterOrderHi > 20) {
    return Refusal{"Maximum Sum of the Low Order and High Order", std::string("of Asymmetric Band Pass Filters is 20.")};
  }
  if (filterType != 7) {
    if (digitalMode && firDesign) {
      if (filterOrder > 9999) return Refusal{"Maximum Allowable Taps for Digital FIR Filters is 10000", std::nullopt};
    } else if (switchedCapMode && firDesign) {
      if (filterOrder > 199) return Refusal{"Maximum Allowable Taps for Switched Cap FIR Filters is 200", std::nullopt};
    } else if (filterOrder > 20) {
      return Refusal{"Maximum Allowable Order for Analog and IIR Filters is 20", std::nullopt};
    }
  }
  const bool remez = firDesign && firType == 8;
  if (((stopBandType() && !stopBandByAtten) || remez) && stopBandRatio <= 1.0L) return stopBandLines(false);
  if (((stopBandType() && !stopBandByAtten && standardCutOff) || remez) && stopBandRatio >= 50.0L) {
    return stopBandLines(true);
  }
  if (!standardCutOff && !firDesign && passBandAtten == 0.0) {
    return Refusal{"Passband Attenuation Cannot be Zero", std::nullopt};
  }
  return std::nullopt;
}

}  // namespace

bool ValidateDesign() {
  const std::optional<Refusal> refusal = firstRefusal(CurrentDesignControls());
  if (!refusal) return false;
  ShowErrorBox("ERROR!", refusal->line1, refusal->line2);
  return true;
}
