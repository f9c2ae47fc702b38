#pragma once
// Repainting every open window after the active colours have changed, so that each paint
// handler takes the new colours. The windows live in the main window's members and in form
// variables above this folder, so the main window installs the list of them, in the order
// they are repainted; the pass itself only has windows redraw.

#include <functional>
#include <vector>

class TForm;

// One visit of the pass. The window is repainted when it exists and is visible, or always
// (the main window, which closes the pass). Its child, the impedance graph of an active
// circuit window, is repainted right after it when the window was and the child is visible.
struct RepaintVisit {
  TForm* window = nullptr;
  TForm* child = nullptr;
  bool always = false;
};

using RepaintList = std::function<std::vector<RepaintVisit>()>;

// The main window installs its windows at creation; until then the pass visits nothing.
void SetRepaintList(RepaintList list);

// The visits in order; each repaint has run the window's paint handler before the next.
void RepaintWindows(const std::vector<RepaintVisit>& visits);

// Every open window of the installed list, the main window last.
void RepaintAllWindows();
