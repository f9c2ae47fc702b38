#pragma once
// The continuous transfer function: every consumer of the s-domain design calls
// RecomputeTransferFunction, which builds workingFunction with its cascade and parallel
// sets (and, on request, the copies the continuous transfer-function window shows), and
// after start-up rebuilds once more from a clean state.
//
// Success is workingFunction's valid mark; a failure leaves it clear after one box (shown
// here or by the routine that failed). While the function is valid a call only restamps
// its date and refreshes stale window copies on request.
//
// Three roads lead to a new function: the prototype (the usual one), a custom s-domain
// definition, and the edited s-plane plot (synthesis/editedplot.h). The custom road has no
// source of definitions yet: it says so once per design and ends with no function.

void RecomputeTransferFunction();
void BuildContinuousTransferFunction();

// Shows "Custom Transfer Functions" / "Are Not Available Yet" once for a given design.
void ReportCustomOncePerDesign();
// Forgets which design and which plot edit were told that their road is not available.
void ResetContinuousBuildReports();
