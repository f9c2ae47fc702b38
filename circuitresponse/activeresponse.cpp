/*
 * Fills a frequency record with an active circuit's transfer response or input impedance, by
 * describing the record to ComputeCircuitFreqResponse and handing it a callback for the values.
 * The public compute functions share one routine and differ only in the quantity asked for and in
 * who owns the workspace. The frame leaves a record that is up to date alone; otherwise it calls
 * the callback with pairs of frequencies. For a transfer response the callback also works out
 * retry values for near-zero partners, which the frame then reads through a hook.
 */
#include "circuitresponse/activeresponse.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "active/responseat.h"
#include "circuitresponse/freqresponse.h"

namespace {

struct Titles {
  int code;
  const char* frequency;
  const char* impedance;
};

// The ladder's transfer title is spelt as the program has always shown it.
constexpr Titles titles[] = {
    {0, "Thomas 1 Circuit Frequency Response", "Thomas 1 Circuit Impedance"},
    {1, "Thomas 2 Circuit Frequency Response", "Thomas 2 Circuit Impedance"},
    {2, "Positive SAB Circuit Frequency Response", "Positive SAB Circuit Impedance"},
    {3, "Negative SAB Circuit Frequency Response", "Negative SAB Circuit Impedance"},
    {4, "Parallel Circuit Frequency Response", "Parallel Circuit Impedance"},
    {5, "GIC Circuit Frequency Response", "GIC Circuit Impedance"},
    {6, "Akerberg-Mossberg Circuit Frequency Response", "Akerberg-Mossberg Circuit Impedance"},
    {7, "Leap Frog Circuit Frequency Response", "Leap Frog Circuit Impedance"},
    {10, "Cascade Switch Cap Circuit Frequency Response", "Cascade Switch Cap Circuit Impedance"},
    {11, "Parallel Switch Cap Circuit Frequency Response", "Parallel Switch Cap Circuit Impedance"},
    {12, "Ladder Switche Cap Circuit Frequency Response", "Ladder Switch Cap Circuit Impedance"},
};

// A non-finite value (a division by zero in the circuit) is drawn at the record's floor.
complexl Drawable(const complexl& h) {
  // One NaN or infinite part zeroes the whole value, which keeps it out of the record's running
  // minimum and maximum.
  return std::isfinite(h.re) && std::isfinite(h.im) ? h : complexZero;
}

void ComputeActiveRecord(const Actcir& c, data& record, bool impedance, const CircuitFrequencyAxis& axis,
                         ActiveResponseWorkspace& work) {
  const char* title = impedance ? ActiveImpedanceTitle(c.topology) : ActiveFrequencyTitle(c.topology);
  // without a title of its own the record keeps the one it held
  const std::string kept(record.title[7]);
  // The view holds bare pointers into the circuit, the title table and the kept string, so all of
  // them must outlive the frame call below.
  CircuitFrequencyView view;
  view.overlayMode = record.overlayMode;
  view.design = &c.design;
  view.annotation1 = c.annotation1.c_str();
  view.annotation2 = c.annotation2.c_str();
  view.channel = record.channel;
  view.graphKind = impedance ? graphInputImpedance : graphFrequency;
  view.graphTitle = title ? title : kept.c_str();
  view.busy = ActiveSweepIsSlow(c);
  view.axis = axis;
  // The near-zero points' retries at 1.005 w, found with the sweep: the frame asks for them
  // one by one, after the batch.
  std::map<long double, complexl> retries;
  if (!impedance)
    view.nearZeroRetry = [&c, &retries, &work](long double w) {
      // The key has to match exactly; a miss costs one direct evaluation and is not an error.
      const auto found = retries.find(w);
      return found != retries.end() ? found->second : Drawable(ActiveResponseAt(c, w, false, work));
    };
  // the frame hands each point with its delay's second frequency: pairs
  ComputeCircuitFreqResponse(record, view, [&](std::span<const long double> w, std::span<complexl> out) {
    ActiveResponseSweepDouble(c, w, out, impedance, true, work);
    // This comes before the near-zero test, so a non-finite partner, by now zero, is retried as
    // well.
    for (complexl& h : out) h = Drawable(h);
    if (impedance) return;
    std::vector<long double> again;
    // Even slots hold the points and odd slots their partners. A point at w = 2 whose partner is
    // below 1e-10 queues 2.01; w = 0 is left out, since a factor cannot move it.
    for (std::size_t i = 0; i + 1 < w.size(); i += 2)
      if (w[i] != 0.0L && Abs(out[i + 1]) < 1e-10L) again.push_back(1.005L * w[i]);
    std::vector<complexl> values(again.size());
    ActiveResponseSweepDouble(c, again, values, false, false, work);
    for (std::size_t i = 0; i < again.size(); ++i) retries[again[i]] = Drawable(values[i]);
  });
}

}  // namespace

const char* ActiveFrequencyTitle(int topology) {
  // Searched by code and not indexed, because the codes skip 8 and 9: code 10 sits at index 8.
  for (const Titles& t : titles)
    if (t.code == topology) return t.frequency;
  return nullptr;
}

const char* ActiveImpedanceTitle(int topology) {
  for (const Titles& t : titles)
    if (t.code == topology) return t.impedance;
  return nullptr;
}

bool ActiveSweepIsSlow(const Actcir& c) { return c.realOpAmps ? c.count >= 3 : c.count > 10; }

void ComputeActiveFreqResponse(const Actcir& c, data& record, const CircuitFrequencyAxis& axis) {
  ActiveResponseWorkspace work;
  ComputeActiveRecord(c, record, false, axis, work);
}

void ComputeActiveFreqResponse(const Actcir& c, data& record, const CircuitFrequencyAxis& axis,
                               ActiveResponseWorkspace& work) {
  ComputeActiveRecord(c, record, false, axis, work);
}

void ComputeActiveImpedance(const Actcir& c, data& record, const CircuitFrequencyAxis& axis) {
  ActiveResponseWorkspace work;
  ComputeActiveRecord(c, record, true, axis, work);
}

void ComputeActiveImpedance(const Actcir& c, data& record, const CircuitFrequencyAxis& axis,
                            ActiveResponseWorkspace& work) {
  ComputeActiveRecord(c, record, true, axis, work);
}
