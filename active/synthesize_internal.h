#pragma once
// What the pieces of the stage synthesis share: the cascade with its build entry
// (active/synthesize.cpp), its absorbing passes (active/synthesize_absorb.cpp), the parallel realisations (active/synthesize_parallel.cpp), the
// switched cascade's alternative forms and sign (active/synthesize_switched.cpp) and the
// polarity fix with the gain scaling (active/synthesize_polarity.cpp).

#include "active/synthesize.h"

namespace activesynthesis {

inline long double coefficient(const polysl& p, int i) { return i >= 0 && i <= p.degree ? p.c[i] : 0.0L; }
inline long double lead(const polysl& p) { return p.c[p.degree]; }

inline long double referenceFrequency(const Actcir& c) {
  return c.design.referenceFrequency > 0.0 ? static_cast<long double>(c.design.referenceFrequency) : 1.0L;
}

void stampDate(Actcir& c);

// Copies the per-section values of section `from` of one set into section `to` of another.
void copySectionValues(polyml& to, int t, const polyml& from, int f);

bool awkwardFirstOrder(const polys2l& s);

// Section k (with its stage and flags) removed; later ones move down.
void removeSection(polyml& L, Actcir& c, CascadeFlags& flags, int k);

// The cascade's sections absorbed into fewer stages as the implementation and the panel
// allow: pairs of first-order sections, first-order sections into biquads (with
// `absorbFirst`), neighbouring second-order sections (with `absorbSecond`); `ac` is the
// filter gain still to be realised, its sign turned with every absorbed inversion.
void absorbSections(Actcir& c, polyml& L, CascadeFlags& flags, int code, bool split, bool absorbFirst, bool hiLo,
                    bool absorbSecond, long double& ac);

// The test point of a low-pass or band-pass switched-capacitor design.
bool zeroAtTestPoint(const Actcir& c, const polyml& set, const DiscreteTransformation& transformation);

StageOutcome zeroResponse();

// The circuit's types 3 and 4 exchanged on stages first..last; with `keepAwkward` a type-4
// stage stays when its first-order section (numerator times the stage gain when `scaled`)
// suits the inverting form.
void exchangeFirstOrderTypes(Actcir& a, const polyml& m, int last, bool keepAwkward, bool scaled);

void alternativeSecondOrderForm(Actcir& a, const polyml& m, int last);

// The switched-capacitor cascade's alternative stage forms, kept stage by stage where their
// capacitor spread is smaller, then the sign made whole.
StageOutcome switchedAlternatives(Actcir& c, polyml& L, const ActiveBuildOptions& opt);

// The switched cascade's sign made whole against the sections it was built from, with the
// sign of the gain.
StageOutcome makeSwitchedSignWhole(Actcir& c, polyml& L, const polyml& wanted, long double sign,
                                   const ActiveBuildOptions& opt);

StageOutcome parallelActive(Actcir& c, long double rcon, long double gain, const ActiveBuildOptions& opt);
StageOutcome parallelSwitched(Actcir& c, long double rcon, long double gain, const ActiveBuildOptions& opt);

}  // namespace activesynthesis
