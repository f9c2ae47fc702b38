#include "settings/repaint.h"

#include <utility>

#include "gui/forms.h"

namespace {

// Installed by the main window at its creation: the one list of the program's windows.
RepaintList& installedList() {
  static RepaintList list;
  return list;
}

bool open(const TForm* w) { return w != nullptr && w->Visible(); }

}  // namespace

void SetRepaintList(RepaintList list) { installedList() = std::move(list); }

void RepaintWindows(const std::vector<RepaintVisit>& visits) {
  for (const RepaintVisit& v : visits) {
    if (v.window == nullptr || !(v.always || v.window->Visible())) continue;
    v.window->Repaint();
    if (open(v.child)) v.child->Repaint();
  }
}

void RepaintAllWindows() {
  if (installedList()) RepaintWindows(installedList()());
}
