// The element search of the negative single-amplifier stage for third-order sections with
// zeros.
#include "active/negsab.h"

namespace stagework {

StageOutcome NegativeSabThirdOrderWithZeros(Actcir& /*c*/, Work& w, int /*argument*/, bool /*degreeThree*/) {
  return StageOutcome::Failure(w.k, "third-order section with zeros");
}

}  // namespace stagework
