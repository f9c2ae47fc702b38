#pragma once
// The Custom design's three definitions, each built from the numerator and denominator
// memos (synthesis/customdefinition.h) in the layout CusType selects:
//
//   "Proto S"  a normalised prototype: protoFunction and its companion, with their
//              transmission zeros and, for "Biquad" and "Root", customCascade; the
//              working-function build then runs as for any prototype.
//   "Act S"    the actual H(s) in rad/s: workingFunction, workingCascade and (unless poles
//              coincide) workingParallel, factored at a unit frequency scale and scaled
//              back; the prototype pair holds the function normalised to the pass-band
//              frequency, from which the passive network functions start.
//   "Act Z"    H(z) in powers of z: discreteFunction, discreteCascade and (unless poles
//              coincide) discreteParallel.
//
// A memo that does not read, or a function the definition cannot take, is refused with a
// box; the objects the road would write are then left as they were, not valid. Each
// refusal is told once for one design and one text of the memos: every open window
// recomputes, and the same box on each would be noise.

#include <functional>
#include <string>

struct CustomMemoTexts {
  std::string numerator;    // CusNum
  std::string denominator;  // CusDen
};
// Installed by the main window; without one both memos read as empty.
void SetCustomMemoReader(std::function<CustomMemoTexts()> reader);

// Each definition reads the layout (CusType) and the zeros' sequencing from `controls`,
// the snapshot of the build that asks.
struct DesignControlState;
// True with protoFunction and protoCompanion valid.
bool DefineCustomPrototype(const DesignControlState& controls);
// Leaves workingFunction valid when built.
void BuildCustomActualS(const DesignControlState& controls);
// The same, a refusal told once for a design whose snapshot captures the load given (the
// forms above: the design's).
bool DefineCustomPrototype(const DesignControlState& controls, double snapshotLoad);
void BuildCustomActualS(const DesignControlState& controls, double snapshotLoad);
// True with discreteFunction and its sets built (the caller finishes them).
bool BuildCustomActualZ(const DesignControlState& controls);

// A box once for one design and memo text: (heading, line, optional second line), the
// design told apart by its snapshot with the load given.
void ReportCustomOnce(double snapshotLoad, const std::string& heading, const std::string& line1,
                      const std::string& line2 = {});
// Forgets what was told.
void ResetCustomReports();
