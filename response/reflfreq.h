#pragma once
// The reflection-coefficient frequency response of the doubly terminated passive network:
// the reflection coefficient's section set on the imaginary axis into the reflection
// window's frequency record (graph kind 2), with the finite-difference group delay (step
// factor 1.0001). The record is a cache: a call while it is valid only refreshes its date;
// otherwise the network functions are built first (BuildNetworkFunctions, for the controls
// the command read, which returns at once while they are valid).

#include "records/data.h"

struct NetworkControls;
void ComputeReflectionFreqResponse(data& record, const NetworkControls& controls);
