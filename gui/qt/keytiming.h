// Internal to the Qt backend: the key-to-paint log (not a public header).
#pragma once

namespace morvane::qt {

// With MORVANE_KEY_PAINT_LOG set in the environment, each key press that reaches a widget is
// timed to each moment the event loop waits after paints it caused, those paints done and
// (on X11) taken in by the display server; each such wait writes one line to the standard
// error, the key's last line its time:
//   key-to-paint <key>: <ms> ms, <n> paints, <windows> windows
// A user-level measurement of what one keystroke costs on the platform in use, from inside
// the program. Nothing is installed without the variable.
void InstallKeyToPaintLogFromEnvironment();

}  // namespace morvane::qt
