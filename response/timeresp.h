#pragma once
// The time responses of a design: step, ramp and impulse responses (or the response to the
// user's sampled data) into a time window's graph record. Curve 0 is the step response
// ("Filtered Data" with user data), curve 1 the ramp response (the user's input), curve 2
// the impulse response (zero with user data).
//
// The continuous response simulates the working function at a fine step through discrete
// images of its section sets: the step through the step-invariant image (exact at the
// steps), the ramp through the bilinear image, the impulse through the impulse-invariant
// image; the bilinear image stands in where no invariant image exists (user data, a pole
// at s = 0, coincident poles). The discrete response runs the discrete function, its
// sections or its FIR taps at the design's own sample period.
//
// Both are caches like every response: the range check and the date stamp come first, and
// a record that is still valid is left as it is.

#include <memory>
#include <span>

#include "poly/polyml.h"
#include "poly/resultkeeps.h"
#include "records/data.h"
#include "response/tapfilter.h"

// True when firstTime..lastTime cannot be used (the error box has been shown and the record's
// valid mark cleared). The form without the range checks the design's minTime..maxTime.
bool CheckTimeRange(data& record, double firstTime, double lastTime);
bool CheckTimeRange(data& record);

// The time axis and the user's samples a time record is computed over, with the time
// graphs' held-limit mark its curves take: the design values for the designed functions'
// records; a circuit's record takes its caller's.
struct TimeRecordRange {
  double minTime = 0.0;           // s: the record's first time
  double maxTime = 0.0;           // s: its last, unless the response or the samples end first
  int userDataLast = -1;          // the samples run from index 0 to this; -1: none
  double userDataInterval = 0.0;  // s between the samples
  std::span<const long double> userData;  // the samples themselves
  unsigned char limitsHeld = 0;
};
TimeRecordRange TimeRecordRangeOfDesignValues();

// What the time responses read of the main window, filled once by the command that asks for
// a record: how the user's samples are joined between their instants ("Interpolation": 0
// cubic spline, 1 linear) and the Custom layout (0 "Poly", 1 "Biquad", 2 "Root"), which says
// whether a custom design's discrete response runs its whole function or its sections.
struct DesignControlState;
struct TimeResponseInputs {
  int interpolation = 1;
  int customLayout = 0;
  // The controls as the command read them, which a stale working function is rebuilt from.
  // Null: a stale function is not rebuilt, and the record is left not valid.
  std::shared_ptr<const DesignControlState> designControls;
};

// Success is record.valid. Each returns true when it filled the record anew for its window
// (not a record that was still valid, not a failure, not one with its own snapshot): the
// window then labels its Step, Ramp and Impulse boxes for it ("Output" and "Input" with
// Impulse hidden where record.userDataInput is set) and takes record.showImpulse from them.
// The response itself clears showImpulse with user data and writes to no window.
bool ComputeContinuousTimeResponse(data& record, const TimeResponseInputs& inputs);
// The working sets of the continuous response and their discrete images (each some 300 kB,
// too much for a stack) and its three runs' inputs and outputs, samples 0..n: what one run
// writes before it reads, so a caller that runs often keeps one and passes it; the form
// without it takes one of its own for the run.
struct ContinuousTimeWorkspace {
  polyml parallel, cascade, impulse, bilinear, step;
  // The step's poles (those of H(s)/s): a re-run finds those of the design it ran before.
  RootListKeep roots;
  long double input[3][graphPointCapacity + 1];
  long double output[3][graphPointCapacity + 1];
};
bool ComputeContinuousTimeResponse(data& record, const TimeResponseInputs& inputs, ContinuousTimeWorkspace& work);
// With record.useRecordParam set the record's own snapshot gives the pass-band frequency
// and the sample period, the discrete function is not rebuilt, the taps and the custom
// whole-function road are not taken and the window's boxes are left alone; otherwise the
// discrete function is built for the main window's controls as `controls` holds them.
struct DesignControlState;
bool ComputeDiscreteTimeResponse(data& record, const TimeResponseInputs& inputs, const DesignControlState& controls);
// What the response with user data through the taps keeps between runs: the block
// convolution's workspace (the taps' transform and the transform's plans), so that a
// redrawn window runs the same taps without making them anew. A caller that runs often
// keeps one and passes it; the form without it takes one of its own for the run.
struct DiscreteTimeWorkspace {
  TapFilterWorkspace taps;
};
bool ComputeDiscreteTimeResponse(data& record, const TimeResponseInputs& inputs, const DesignControlState& controls,
                                 DiscreteTimeWorkspace& work);
// The same response of a discrete section set of the caller's own (a cascade or a parallel
// form by its mark) with that set's snapshot, which becomes the record's: its pass-band
// frequency sets the range's end, its sample period the step. The design's discrete
// objects are neither read nor changed; the window's boxes are left alone. User data are
// joined by `interpolation` (as TimeResponseInputs); the time axis, the samples and the held
// limits are `range`'s, not the design's.
void ComputeDiscreteTimeResponseOfSet(data& record, const polyml& set, const param& snapshot, int interpolation,
                                      const TimeRecordRange& range);

