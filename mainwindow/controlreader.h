#pragma once
// The main window's reader of its own controls: the design snapshot, the prototype
// synthesis, the validation and the continuous build read the window through it.

class TMain;

// Installs the reader of `window`'s controls (and of the stop-band zeros setting) and the
// reader of the synthesis results' shape. Called by the window when it is built.
void InstallMainWindowReaders(TMain* window);
