#pragma once
// The discrete frequency response: the discrete transfer function of a digital or
// switched-capacitor design on the unit circle, z = e^(j w T), into the discrete window's
// frequency record (graph kind 0), with the finite-difference group delay (step factor
// 1.001). The record is a cache: a call while it is valid only refreshes its date;
// otherwise the discrete function is built first (BuildDiscreteTransferFunction, which
// returns at once while it is valid), for the main window's controls as `controls` holds
// them.
//
// The function drawn follows the discrete function's snapshot: the taps for an FIR design
// (even where the function also holds sections), the whole function for a custom design
// entered as a polynomial, the cascade for bilinear, matched Z, the gain-matched
// invariants and the other custom forms, and the parallel set for impulse and step
// invariance.

#include "records/data.h"

struct DesignControlState;
void ComputeDiscreteFreqResponse(data& record, const DesignControlState& controls);
