// Internal to the Qt backend: the one shape shown over every window (the model's
// Screen->Cursor) as Qt's override cursor (not a public header).
#pragma once

#include <QTimer>

#include "gui/types.h"

namespace morvane::qt {

// A shape put up or taken down costs one request to the display server for each top-level
// window, each flushed on its own (Qt's way), and with every window open a keystroke's
// refresh asks for the hourglass and back once for each window it recomputes. So going back
// to the default shape waits until the event loop runs again: a computation that asks for
// the hourglass before then finds it still up and nothing is sent, and the user sees one
// hourglass from the first long computation of a keystroke until the program takes input
// again, where a flicker of it was sent before. Any other shape shows at once.
class GlobalCursor {
 public:
  GlobalCursor();
  GlobalCursor(const GlobalCursor&) = delete;
  GlobalCursor& operator=(const GlobalCursor&) = delete;

  // The model's global cursor is now `cursor`.
  void request(TCursor cursor);
  // How many times a shape went to the windows so far (each time one request to each).
  long changesShown() const { return changesShown_; }

 private:
  void show(TCursor cursor);

  TCursor shown_ = crDefault;  // over the windows now
  long changesShown_ = 0;
  QTimer takeDown_;  // single shot, interval 0: fires when the loop next runs
};

}  // namespace morvane::qt
