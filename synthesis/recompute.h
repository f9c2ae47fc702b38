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
// Three roads lead to a new function: the prototype (the usual one, which a custom
// "Proto S" definition joins), a custom "Act S" definition (synthesis/customroads.h), and
// the edited s-plane plot (synthesis/editedplot.h).

void RecomputeTransferFunction();
void BuildContinuousTransferFunction();

// Forgets which design and which plot edit were told of a refusal.
void ResetContinuousBuildReports();
