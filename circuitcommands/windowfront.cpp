/*
 * Shows a hidden result window, or refreshes one already on the screen, and resets the cursor in
 * both cases.
 */
#include "circuitcommands/windowfront.h"

#include "app/designvalues.h"

namespace commandsteps {

void BringForward(TForm* w, bool repaint) {
  if (w->Visible()) {
    if (focusResultWindows) w->SetFocus();
    if (repaint) w->Repaint();
    if (w->WindowState() == wsMinimized && focusResultWindows) w->setWindowState(wsNormal);
  } else {
    w->Show();
  }
  Screen->setCursor(crDefault);
}

}  // namespace commandsteps
