#pragma once
// The discrete sections a switched-capacitor build designs its stages from: the design's
// discrete function built (an FIR filter from its taps, or an IIR filter from the
// continuous design), and every section of the discrete sets given the pole frequency, pole
// Q, zero frequency and gain that the stage build reads and the drawing shows.
//
// The IIR sections take their values over from the continuous sections they were mapped
// from; a function given directly in z (an edited z-plane, or a Custom design defined in z)
// has no such sections, and its values come from the bilinear back-transform of each
// discrete section. A value that does not exist is -1.
//
// The sets are left valid for the build that follows; FinishSwitchedCapSections marks the
// discrete function and cascade stale afterwards, so that the discrete analysis windows
// rebuild them from the design rather than show the annotated copies.

#include <memory>

#include "poly/polyml.h"

// The most sections an FIR cascade keeps before its first-order sections are merged.
inline constexpr int firSectionLimit = 100;

// While the set holds more than `limit` sections, multiplies first-order sections together
// in pairs (the later one into the earlier one, which keeps its place); stops as soon as the
// count is `limit` or less, or no two first-order sections are left.
void MergeFirstOrderSections(polyml& set, int limit = firSectionLimit);

// Every section the same gain, the count-th root of `gain` with its sign (0 for 0), and no
// pole or zero values.
void SetEqualSectionGains(polyml& set, long double gain);

// Pole frequency, pole Q and zero frequency of each section of `shown` from its bilinear
// back-transform at `period` (written into the section's snapshot for a Custom
// design, or where the snapshot holds no period), into both `shown` and `other`; a zero
// frequency above ten times the pole frequency, and every value of a section with a zero
// constant term in its denominator, are -1. Then orders the sections of `shown`.
void SectionValuesFromDiscrete(polyml& shown, polyml& other, bool custom, double period);

// The same values taken from the continuous sections, section k of `continuous` for
// section k of both discrete sets, for as many sections as `cascade` holds.
void SectionValuesFromContinuous(const polyml& continuous, polyml& cascade, polyml& parallel);

// The gain of each discrete section from the leading coefficients of the continuous
// section it came from; for every code but 11 (parallel), times `reference` to the power of
// the section's denominator degree less its numerator degree.
void SetSectionGainsFromContinuous(const polyml& continuous, polyml& discrete, int code, double reference);

// What the preparation reads of the switched-capacitor panel (mainwindow/scsectionreaders.h
// fills it from the main window): the Custom definition "Act Z", the "High/Low Stages" box
// of the panel of the implementation code (checked and shown), and the cascade form of
// "Switch Type" (its first item, or no such group).
struct SwitchedCapPanelChoices {
  bool customDefinedInZ = false;
  bool splitStages = false;
  bool cascadeForm = true;
};

// What a preparation changed in the design for its build, which the finish undoes: the
// working cascade as it was before a "High/Low Stages" split (empty without one). The
// caller holds it from the preparation to the end of its build.
struct SwitchedCapSplit {
  std::unique_ptr<polyml> unsplitCascade;
};

// The whole preparation for a run of the Circuits command in switched-capacitor mode with
// the panel's gain; false when no taps or no discrete function could be built (their
// builders have said why). A "High/Low Stages" split is made on the working cascade for
// the discrete build, the cascade before it kept in `split`, and stays until
// FinishSwitchedCapSections(split).
bool PrepareSwitchedCapSections(const SwitchedCapPanelChoices& panel, long double gain, int code,
                                SwitchedCapSplit& split);
// After the build: the working cascade as the design has it again, and the discrete
// function and cascade marked stale.
void FinishSwitchedCapSections(SwitchedCapSplit& split);
