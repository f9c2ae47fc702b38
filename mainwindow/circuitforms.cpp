/*
 * Names the transmission-line circuit form and binds its close handler during construction.
 */
#include "mainwindow/circuitforms.h"

#include "app/errorbox.h"
#include "graphs/freqgraf.h"

TCirTline::TCirTline(TComponent* Owner) : TForm(Owner) {
  setDesignName("CirTline");
  OnClose = Bind(this, &TCirTline::FormClose);
  AfterConstruction();
}
// Leaves the close action as the caller set it.
void TCirTline::FormClose(TObject*, TCloseAction&) {}

