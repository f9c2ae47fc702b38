#pragma once
// The process-wide design objects: the prototype and transfer-function caches with their
// section sets, the pole-zero graph records, the view-state records of new windows, the
// circuit slots and the lists kept for the stop-band zeros dialog. They are constructed
// before the first window, in the order of their definitions (one translation unit,
// app/designobjects.cpp), live until the process ends and are destroyed in reverse order.
// Each starts as its type constructs it: caches invalid, lists empty, flags clear.
//
// Other names of these objects (one name each here):
//   extractionZeros          -> ladderRoots (the ladder synthesis' working zero list)
//   workingAllPassZeros      -> ladderExtraRoots (a second list of all-pass zeros; the
//                               builds of the working function leave it empty)
//   ladderSynthesisContext   -> ladderSynthesisMark (app/designvalues.h)
//
// The shared numeric constants (numeric/constants.h, numeric/precise.h, numeric/complexl.h,
// numeric/complexp.h, poly/polyl.h, poly/polyp.h) are constant-initialised, so they exist
// before any of these; the few that no lower folder has are added here.

#include <initializer_list>
#include <memory>
#include <string>

#include "numeric/complexl.h"
#include "numeric/complexp.h"
#include "numeric/constants.h"
#include "numeric/precise.h"
#include "poly/poly2l.h"
#include "poly/polycl.h"
#include "poly/polyl.h"
#include "poly/polyml.h"
#include "poly/polyp.h"
#include "poly/rootl.h"
#include "records/circuit.h"
#include "records/data.h"
#include "records/viewstates.h"

// ---- shared constants not kept lower down ----
// ln 2 rounded to the extended format (equal to logl(2)).
inline constexpr long double lnTwo = 0.693147180559945309417232121458176568L;

// ---- counts ----
inline constexpr int activeCircuitKinds = 11;   // active and switched-capacitor implementations
inline constexpr int passiveFilterNumbers = 9;  // passive and line filter numbers
inline constexpr int circuitVariants = 31;      // variant arrays of the circuit slots
inline constexpr int stopBandZeroTextCount = 11;

// The circuit slots, circuitSlots[variant][filter number]: 279 records of about 40 KB, each
// at the reset record (circuit's own, with its row's display defaults) until a synthesis
// writes it. A slot is made on its first access, so that the slots a run never uses cost
// neither memory nor start-up time; a reference or pointer to a slot stays valid for the
// whole run. Going over a row (a range for) makes its slots; forEachMade visits only the
// slots made so far, every other being at that record.
//
// A slot is handed out for writing by the row's operator[] and for reading only by read();
// a Keep in force over a row copies each of its slots aside the first time it is handed out
// for writing, so that a slot only read costs no copy.
class CircuitSlots {
 public:
  class Keep;
  class Row {
   public:
    circuit& operator[](int number) const {
      if (!ready_[number]) prepare(number);
      return store_[number].record;
    }
    const circuit& read(int number) const {
      if (!made_[number]) make(number);
      return store_[number].record;
    }
    class iterator {
     public:
      iterator(const Row* row, int number) : row_(row), number_(number) {}
      circuit& operator*() const { return (*row_)[number_]; }
      iterator& operator++() {
        ++number_;
        return *this;
      }
      bool operator!=(const iterator& other) const { return number_ != other.number_; }

     private:
      const Row* row_;
      int number_;
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, passiveFilterNumbers}; }

   private:
    friend class CircuitSlots;
    void make(int number) const;
    // The way to a slot for writing that is not ready: made if need be, and copied aside by
    // the keep in force over the row.
    void prepare(int number) const;
    // The display digits and zoom the configuration gives this row's designs at start-up,
    // put into each slot as it is made; a reset of the slots forgets them.
    struct DisplayDefaults {
      bool set = false;
      int digits = 0;
      bool zoom = false;
    };
    mutable DisplayDefaults displayDefaults_;
    // Storage only: the record is constructed in place when the slot is made.
    union Store {
      constexpr Store() : none(0) {}
      unsigned char none;  // all zero until made: static storage that costs nothing
      circuit record;
    };
    mutable Store store_[passiveFilterNumbers];
    mutable bool made_[passiveFilterNumbers] = {};
    // Made, and not waiting to be copied aside by a keep: operator[]'s one test.
    mutable bool ready_[passiveFilterNumbers] = {};
    mutable Keep* keep_ = nullptr;  // the innermost keep in force over the row
  };

  // While it lives, the slots of the rows it is given are put back at its end exactly as
  // they were at its start: a slot made then gets its bytes back, one not made then is made
  // anew at the reset record. Only the slots handed out for writing meanwhile are copied
  // (aside when first handed out, back at the end); the others cannot have changed. Keeps
  // nest: an inner one puts back what it found, the outer one then what it found.
  class Keep {
   public:
    Keep(const CircuitSlots& slots, std::initializer_list<int> variants);
    ~Keep();
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;
    // The slots copied aside so far (those handed out for writing).
    int copiedCount() const;

   private:
    friend class CircuitSlots;
    enum class Found : unsigned char { untouched, copied, notMade };
    void copyAside(const Row& row, int number);
    union Saved {
      Saved() {}  // storage only: a page is met when a slot is first copied into it
      circuit record;
    };
    struct SavedStore {
      Saved records[circuitVariants * passiveFilterNumbers];
      // Whether the record has held a copy: one that has is written again only where the
      // slot's bytes differ from it.
      bool held[circuitVariants * passiveFilterNumbers] = {};
    };
    const CircuitSlots& slots_;
    bool kept_[circuitVariants] = {};
    Keep* outer_[circuitVariants] = {};
    Found found_[circuitVariants][passiveFilterNumbers] = {};
    std::unique_ptr<SavedStore> saved_;
  };

  constexpr CircuitSlots() = default;
  const Row& operator[](int variant) const { return rows_[variant]; }
  const Row* begin() const { return rows_; }
  const Row* end() const { return rows_ + circuitVariants; }

  // Visits the made slots for writing (a keep in force copies each aside first).
  template <class F>
  void forEachMade(F&& f) const {
    for (const Row& row : rows_)
      for (int k = 0; k < passiveFilterNumbers; ++k)
        if (row.made_[k]) f(row[k]);
  }
  // Every made slot's valid mark cleared; a slot already not valid is only read.
  void invalidateAll() const;
  // Every slot back to the reset record; the slots not made yet stay so.
  void resetAll() const;
  // The design's display digits and zoom for every slot of the row, those made so far and
  // those made later, until the next resetAll: the start-up defaults without making the row.
  void setDisplayDefaults(int variant, int digits, bool zoom) const;
  // The number of slots made so far.
  int madeCount() const;

 private:
  Row rows_[circuitVariants];
  // A finished keep's storage, for the next keep over these slots, whose copies then meet
  // pages already met; a keep made inside another gets storage of its own.
  mutable std::unique_ptr<Keep::SavedStore> spareStore_;
};

// ---- the objects, in construction order ----
extern poly2p preciseProto;        // precise prototype of the Chebyshev II, Hourglass, elliptic
extern precise preciseProtoGain;   // its gain
extern poly2l classicalProto;      // the classical prototype before conversion
extern poly2l protoFunction;       // the normalised prototype H(s)
extern poly2l protoCompanion;
extern poly2l workingFunction;     // the working continuous transfer function
extern poly2l reflectionFunction;  // its valid mark covers all network functions
extern poly2l ladderFunction;
extern poly2l ladderFunction2;
extern poly2l reflectionWork;
extern poly2l sfuncFunction;       // copy for the continuous transfer-function window
extern poly2l discreteFunction;    // H(z)
extern poly2l zfuncFunction2;
extern poly2l zfuncFunction;       // copy for the discrete transfer-function window
extern polyml sfuncStandard, sfuncParallel, sfuncCascade;
extern polyml zfuncStandard, zfuncCascade2, zfuncParallel2;
extern poly2_init activeCircuitStates[activeCircuitKinds];
extern poly2_init passiveCircuitStates[passiveFilterNumbers];
extern polyml workingParallel, workingCascade;
extern polyml discreteParallel, discreteCascade;
extern polyml zfuncCascade, zfuncParallel;
extern polyml customCascade;
extern polyml reflectionCascade;
extern polyml sfuncProtoStandard, sfuncProtoCascade, sfuncProtoParallel;
extern rootl protoZeros;        // transmission zeros of the prototype
extern rootl ladderRoots;
extern rootl equalizerZeros;    // all-pass zeros of the prototype
extern rootl ladderExtraRoots;
extern rootl reflectionZeros;
extern data sPlaneGraph, sPlaneBaseGraph;
extern data zPlaneGraph, zPlaneBaseGraph;
extern data protoPlaneGraph, protoPlaneBaseGraph;
extern data_init freqGraphDefaults, digFreqGraphDefaults;
extern data_init reflGraphDefaults;
extern data_init timeGraphDefaults, digTimeGraphDefaults;
extern data_init zinGraphDefaults[activeCircuitKinds];
extern data_init* nextGraphDefaults;  // the record the next graph window binds to
extern cir_init cirViewStates[passiveFilterNumbers];
extern trn_init trnViewStates[passiveFilterNumbers];
extern act_init actViewStates[activeCircuitKinds];
extern CircuitSlots circuitSlots;
// The stop-band zero lists (count and ratios, the copy as entered) live with the design
// values (app/designvalues.h); the dialog's own copies are these.
extern polyl stopBandZeroSaved;
extern polyl stopBandZeroInputs;
extern std::string stopBandZeroTexts[stopBandZeroTextCount];
extern polyL firTaps;
// The taps as the FIR design made them, before the sin(x)/x correction the discrete build
// applies to its copy in firTaps: a rebuild while they are still valid takes them again
// instead of correcting the corrected taps a second time.
extern polyL firTapsAsDesigned;

// Set when an asymmetric narrow band was built on a wider reference band.
extern unsigned char classicalProtoBuilt;
// classicalProto as its build left it, and the values the conversion reads that the
// build left beside it. The conversion rewrites classicalProto (its numerator monic, an
// asymmetric band's reference frequency searched again from the one in force), so a
// rebuild of the prototype from the kept classicalProto starts from these instead, as the
// build's own conversion did. Valid whenever classicalProto is.
struct ClassicalBuildKept {
  poly2l function;
  long double cutOffScale = 1.0L;
  long double rippleFactor = 1.0L;
  long double evenOrderShift = 0.0L;
  unsigned char builtOnReference = 0;  // classicalProtoBuilt
};
extern ClassicalBuildKept classicalProtoAsBuilt;

// Scratch set of the working-function build (not a cache: no valid mark is kept): the
// high-pass half of a wide-band design.
extern polyml wideBandHighPass;

// True when every cache above is invalid, as after start-up.
bool AllCachesInvalid();
// Every cache above marked invalid and the pole/zero plots unedited, as a new process starts
// with them: a program that opens a second main window (the tests do) starts it from the
// same state.
void ResetDesignCaches();
