#include "app/notice.h"

#include <utility>

namespace morvane {
namespace {

struct NoticeState {
  NoticeSink sink;
  BusyIndicator busy;
  int busyDepth = 0;          // scopes open now
  bool busySpell = false;     // a ShowBusy(true) not yet taken down
  bool spellInScope = false;  // that spell began inside a scope, whose end takes it down
  bool busyShown = false;
  std::vector<Notice> reports;
};

// Process-wide on purpose: one screen shows the boxes and the hourglass, whichever
// computation asks, and the record of the boxes shown is read by whoever checks them.
NoticeState& state() {
  static NoticeState s;
  return s;
}

}  // namespace

void ShowNotice(const std::string& heading, const std::string& line1,
                const std::optional<std::string>& line2) {
  const Notice notice{heading, line1, line2};
  RecordErrorBoxReport(notice);
  // A copy, so that a sink that installs another one while it runs stays alive.
  const NoticeSink sink = state().sink;
  if (sink) sink(notice);
}

void SetNoticeSink(NoticeSink sink) { state().sink = std::move(sink); }

void SetBusyIndicator(BusyIndicator indicator) { state().busy = std::move(indicator); }

namespace {

// The hourglass is up while a scope is open or a spell stands. A search's ShowBusy(false)
// inside a command's scope ends the spell and leaves the scope's hourglass up, and a scope
// inside a spell leaves the spell's; the outermost scope's end also ends a spell begun
// inside it, which a search that gave up half way may leave standing. The indicator hears
// changes only.
void applyBusy(NoticeState& s) {
  const bool shown = s.busySpell || s.busyDepth > 0;
  if (shown == s.busyShown) return;
  s.busyShown = shown;
  if (s.busy) s.busy(shown);
}

}  // namespace

void ShowBusy(bool busy) {
  NoticeState& s = state();
  s.busySpell = busy;
  s.spellInScope = busy && s.busyDepth > 0;
  applyBusy(s);
}

BusyCursor::BusyCursor(bool show) : shown_(show) {
  if (!shown_) return;
  NoticeState& s = state();
  ++s.busyDepth;
  applyBusy(s);
}

BusyCursor::~BusyCursor() {
  if (!shown_) return;
  NoticeState& s = state();
  if (--s.busyDepth == 0 && s.spellInScope) s.busySpell = s.spellInScope = false;
  applyBusy(s);
}

bool IsBusy() { return state().busyShown; }

const std::vector<Notice>& ErrorBoxReports() { return state().reports; }
void ClearErrorBoxReports() { state().reports.clear(); }
void RecordErrorBoxReport(const Notice& report) { state().reports.push_back(report); }

}  // namespace morvane
