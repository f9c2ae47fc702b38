// The transfer-function windows as the Transfer Function command opens them, and the small
// functions and section sets their tests draw.
#pragma once

#include <utility>
#include <vector>

#include "app/designobjects.h"
#include "graphs/tfwindow.h"
#include "gui/gui.h"
#include "records/recordtext.h"

namespace graphtest {

inline poly2l Function(const polyl& n, const polyl& d) {
  poly2l f;
  f.numerator = n;
  f.denominator = d;
  f.valid = 1;
  f.design.digits = 4;
  f.design.continuousForm = 1;
  f.design.discreteForm = 1;
  CopyRecordText(f.name, "Continuous Transfer Function");
  return f;
}

// The process-wide copies the Transfer Function command hands the continuous window.
inline void FillContinuous(const poly2l& h, const polyml& cascade, const polyml& parallel) {
  sfuncFunction = workingFunction = h;
  sfuncStandard = MakeSingleSectionSet(h);
  sfuncStandard.factored = h;
  sfuncCascade = cascade;
  sfuncCascade.factored = h;
  sfuncParallel = parallel;
  sfuncParallel.factored = h;
  protoFunction = h;
  sfuncProtoStandard = sfuncStandard;
  sfuncProtoCascade = sfuncCascade;
  sfuncProtoParallel = sfuncParallel;
}

// Created as the command creates it: the form factory with suppressControlEvents set, the
// records copied in, FormCreate run again.
inline TGSfunc* OpenContinuous() {
  suppressControlEvents = 1;
  Application->CreateForm(GSfunc);
  suppressControlEvents = 0;
  GSfunc->takeDesignRecords();
  GSfunc->FormCreate(GSfunc);
  GSfunc->Show();
  return GSfunc;
}

inline TGZfunc* OpenDiscrete() {
  suppressControlEvents = 1;
  Application->CreateForm(GZfunc);
  suppressControlEvents = 0;
  GZfunc->takeDesignRecords();
  GZfunc->FormCreate(GZfunc);
  GZfunc->Show();
  return GZfunc;
}

inline polysl Constant(long double c) {
  polysl p;
  p.c[0] = c;
  return p;
}

inline polyml Cascade(long double k, std::vector<std::pair<polysl, polysl>> sections) {
  polyml s;
  s.overallConstant = k;
  s.section[0].numerator = Constant(k);
  s.count = int(sections.size());
  for (int i = 0; i < s.count; ++i) {
    s.section[i + 1].numerator = sections[i].first;
    s.section[i + 1].denominator = sections[i].second;
  }
  return s;
}

}  // namespace graphtest
