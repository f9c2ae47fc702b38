#pragma once
// How a computation tells the user something, without knowing about windows: refusals and
// warnings go to ShowNotice, and a long computation holds a BusyCursor while it runs.
//
// The program sends notices to the error box and the busy state to the screen's cursor
// (InstallErrorBoxNotices, app/errorbox.h, called when the main window is built). With
// nothing installed, as in the tests of the computing folders, a notice is only recorded.
// Every notice, and every box a window shows itself, is recorded in order in
// ErrorBoxReports(), so a test can read what the user was told without answering a box.
//
// Calls are synchronous: the box is shown, and closed, before ShowNotice returns.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// One report: a heading ("ERROR!", "Error!", "Error", "Warning!") and one or two lines.
struct Notice {
  std::string heading;
  std::string line1;
  std::optional<std::string> line2;
};

void ShowNotice(const std::string& heading, const std::string& line1,
                const std::optional<std::string>& line2 = std::nullopt);

// Where notices are shown; an empty sink shows none (they are still recorded).
using NoticeSink = std::function<void(const Notice&)>;
void SetNoticeSink(NoticeSink sink);

// Told true when the first BusyCursor of a nest is made and false when the last one ends.
using BusyIndicator = std::function<void(bool busy)>;
void SetBusyIndicator(BusyIndicator indicator);

// Begins or ends a busy spell, for a computation whose spell spans several calls (a search
// driven step by step from its caller). Scopes are the rule. The hourglass is up while a
// spell stands or a scope is open: a spell's end inside a scope leaves the scope's
// hourglass up, and the outermost scope's end also ends a spell begun inside it.
void ShowBusy(bool busy);

// The hourglass for the life of the scope. Scopes nest: only the outermost one shows and
// takes down the hourglass (unless a spell begun outside it still stands). A scope made with `show` false does nothing, so a computation
// can choose at run time whether it is long enough to show one.
class BusyCursor {
 public:
  explicit BusyCursor(bool show = true);
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool shown_;
};

// Whether the hourglass is up now (asked of ShowBusy and the scopes, whatever is installed).
bool IsBusy();

// Every report so far, in order: notices and the boxes the windows show.
const std::vector<Notice>& ErrorBoxReports();
void ClearErrorBoxReports();
// Adds a report to the record; for the error box, which windows call directly.
void RecordErrorBoxReport(const Notice& report);

}  // namespace morvane
