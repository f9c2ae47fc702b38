#include "app/notice.h"

#include <utility>

namespace morvane {
namespace {

struct NoticeState {
  NoticeSink sink;
  BusyIndicator busy;
  int busyDepth = 0;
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

void ShowBusy(bool busy) {
  state().busyShown = busy;
  if (state().busy) state().busy(busy);
}

BusyCursor::BusyCursor(bool show) : shown_(show) {
  if (!shown_) return;
  if (state().busyDepth++ == 0) ShowBusy(true);
}

BusyCursor::~BusyCursor() {
  if (!shown_) return;
  if (--state().busyDepth == 0) ShowBusy(false);
}

bool IsBusy() { return state().busyShown; }

const std::vector<Notice>& ErrorBoxReports() { return state().reports; }
void ClearErrorBoxReports() { state().reports.clear(); }
void RecordErrorBoxReport(const Notice& report) { state().reports.push_back(report); }

}  // namespace morvane
