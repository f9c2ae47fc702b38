#pragma once
// The rational transfer function of a passive circuit: the load voltage over the source
// voltage ('V'), or over the source current for a current source, in the normalised
// complex frequency s, reduced position by position from the load end. Meant for records
// normalised by NormalizeCircuit (load 1, reference frequency 1); the formulas carry the
// record's load resistance and reference frequency all the same.
//
// The function comes back with its valid mark set only when it is whole: both degrees at
// most 30 at every stage, every section reduced, and its value on the imaginary axis equal
// to CircuitResponseAt of the same record at five frequencies within 1e-6. Otherwise the
// mark is clear and the caller samples the circuit's response instead. Equaliser networks
// without inductance and capacitance stand for none, as in the numeric analysis.
//
// The record is only read; the stage lists are locals of each call.

#include "poly/poly2l.h"
#include "records/circuit.h"

poly2l CircuitTransferPolys(const circuit& c, RootListKeep* keep = nullptr);
