#pragma once
// The frame every SPICE deck of the program shares: where its lines go, the number formats,
// the source pulse, the AC sweep and the analysis lines whose plot ranges come from the
// program's own responses of the circuit the deck describes.
//
// A deck is a title, the family's sources and elements, a sweep, three AC plots, a transient
// with its plot and ".END"; it runs unedited as `ngspice -b deck.cir` (netlist/deck.cpp's
// WriteAnalysisLines says what that takes). Each circuit family (passive, active and switched-capacitor,
// transmission line) supplies only what is its own through a NetlistFamily: the lines of its
// sources and elements, the node its plots name, and its two responses. WriteNetlistDeck
// writes the rest, in one update bracket of the sink.
//
// Numbers: element values, source amplitudes and the sweep bounds "%.*G" with the deck's
// digit count (1..20); plot ranges and transient times "%G"; pulse rise times "%.4G". Every
// text is built in a growable string: a line has no length limit.

#include <functional>
#include <string>
#include <vector>

#include "records/data.h"



// Where a deck's lines go: a circuit window's netlist memo, or a plain list. The writer
// clears it, opens one update bracket, appends every line and closes the bracket, so a
// memo repaints once per deck. It never reads the lines back.
class NetlistSink {
 public:
  virtual ~NetlistSink() = default;
  virtual void clear() = 0;
  virtual void beginUpdate() = 0;
  virtual void add(const std::string& line) = 0;
  virtual void endUpdate() = 0;
};

// A sink that keeps the lines, with the number of update brackets it saw.
class NetlistLines : public NetlistSink {
 public:
  void clear() override { lines.clear(); }
  void beginUpdate() override { ++depth; }
  void add(const std::string& line) override { lines.push_back(line); }
  void endUpdate() override {
    if (--depth == 0) ++brackets;
  }
  // The deck as one text, LF after every line.
  std::string text() const;

  std::vector<std::string> lines;
  int depth = 0;
  int brackets = 0;
};

// The DC-path ("dummy") resistor a deck puts across a capacitor that has no loss of its own,
// as a multiple of the load resistance. SPICE needs a DC path at every node for its
// operating point, but the resistor is no part of the circuit: beside a capacitor C at
// angular frequency w it adds 1/(w C R) to the element's admittance relative to its own.
// In a ladder scaled to RL and w0, C is about g/(RL w0), so the addition is about
// (w0/w)/(g x ratio): with a ratio of 1e8 a ten-element band pass missed its own response
// by 2.6e-5 dB. A ratio of 1e15 puts it below 1e-12 dB, so that the deck gives the
// circuit's response to every digit the tests compare (1e-9 dB) and that a user reads,
// while ngspice still solves the operating point (its matrix holds conductances of 1e-17 S
// beside 1/RL without a warning; runs with resistors of 1e30 ohms went through as well).
inline constexpr long double dcPathResistanceRatio = 1e15L;

// printf into a growable string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "%.*G": element values, amplitudes, sweep bounds.
std::string FormatValue(double value, int digits);
// "%G": plot ranges and transient times.
std::string FormatShort(double value);

// The digit count of a deck: the record's own, kept within 1..20, with the analysis lines;
// 20 without them.
int DeckDigits(int recordDigits, bool withAnalyses);

// The rise time of the source pulse: 1/(1000 f) written "%.4G" for a design frequency f
// (rad/s) of 10000 and above, "0" below.
std::string PulseRiseText(double designFrequency);

// ".AC DEC 200 <min> <max>" over the graph's frequency range (rad/s, written in Hz); a
// range that starts at 0, which a logarithmic sweep cannot, is swept linearly:
// ".AC LIN 200 0 <max>".
std::string SweepLine(double minFrequency, double maxFrequency, int digits);

// The plot ranges of a deck: axis 0 of the time response, axes 0..2 (dB, degrees,
// seconds) of the frequency response, each as its graph's axis scaling gives it.
struct PlotRanges {
  double timeMin = 0.0, timeMax = 0.0;
  double dbMin = 0.0, dbMax = 0.0;
  double phaseMin = 0.0, phaseMax = 0.0;
  double delayMin = 0.0, delayMax = 0.0;
};

// The ranges from a filled time record and a filled frequency record (ScaleGraphAxis
// rounds each axis; the records take the limits it stores).
PlotRanges RangesFromRecords(data& timeRecord, data& frequencyRecord);

// ".TRAN  <step> <stop> <start>" with 200 steps over the span, and a largest step when
// `maxStep` is positive.
std::string TransientLine(double start, double stop, double maxStep);

// The span of a deck's transient: that of the circuit's own time record (what its Time
// window shows, which ends where the response has settled), or the graph's time range
// when the record holds none.
void TransientSpan(const data& timeRecord, double minTime, double maxTime, double& start, double& stop);

// The analysis lines of one plotted node (a number, or "out" for a balanced output): the
// plots' reference source "Vref ref 0 AC 1", ".SAVE" of the node and the reference, with
// the sweep a ".PRINT AC" of the node's decibels, phase and group delay and the three AC
// plots, then the transient, its ".PRINT TRAN" and its plot. Each live plot has no limits,
// draws the reference beside the node, and follows a comment card with the program's own
// limits ("* .PLOT AC VDB(4) (-140,0)"): WritePlot in netlist/deck.cpp says why.
//
// ngspice in batch mode keeps the data of the vectors the deck names; without a ".SAVE"
// it keeps those of the first analysis only and refuses the transient ("no data saved"),
// so the node is saved for both. The print lines are the numbers of what is plotted, for
// a user who reads them (and for the program's tests, which read them back).
void WriteAnalysisLines(NetlistSink& out, const std::string& plotNode, const PlotRanges& ranges, bool acAnalysis,
                        double start, double stop, double maxStep);

// What a circuit family adds to the frame.
struct NetlistFamily {
  // Appends the sources and elements and gives the node the plots name.
  std::function<std::string(NetlistSink& out)> writeCircuit;
  // Fill the records with the circuit's time and frequency responses (the frame gives
  // each a fresh record, its valid mark clear). A response that refuses its range leaves
  // its record unfilled; the deck is still completed.
  std::function<void(data& record)> timeResponse;
  std::function<void(data& record)> frequencyResponse;
  int digits = 20;
  // The circuit is one channel of a diplexer: the deck ends after the sweep (and, with
  // analyses, the ".SAVE" and ".PRINT AC" of its output, so that it runs).
  bool diplexerChannel = false;
  // A "*" line between the elements and the sweep.
  bool starBeforeSweep = true;
  // The sweep and the AC plots (a switched-capacitor deck has neither).
  bool acAnalysis = true;
  // The largest step of the transient of a deck without AC analysis (a fourth ".TRAN"
  // field, so that the solver cannot step over a clock phase); 0 writes none.
  double transientMaxStep = 0.0;
  // ".END" also in a deck written without its analysis lines (the active deck then ends
  // with its models).
  bool endWithoutAnalyses = true;
  // Lines after ".END", inside the same update bracket (subcircuit models).
  std::function<void(NetlistSink& out)> writeTrailer;
};

// The whole deck: clear, begin-update, "MULTIPLE ANALYSES", "*", the family's circuit,
// (for a balanced output with analyses, "Eout out 0 a b 1": the voltage across the load on
// one node), "*", the sweep, with analyses the plot and transient lines, ".END", the
// trailer, end-update. The graph ranges are those of the main window (rad/s and seconds).
void WriteNetlistDeck(NetlistSink& out, const NetlistFamily& family, bool withAnalyses, double minFrequency,
                      double maxFrequency, double minTime, double maxTime);


