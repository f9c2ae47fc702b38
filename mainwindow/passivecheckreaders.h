#pragma once
// The records the passive and line commands' tests read (circuitcommands/passivechecks.h),
// filled from the main window's design values and boxes.

#include "circuitcommands/passivechecks.h"

class TMain;

// The states as the main window holds them now (line panel while `lineRequest` is set).
PassiveCheckState ReadPassiveCheckState(TMain& m);
NoCircuitsState ReadNoCircuitsState(TMain& m);
