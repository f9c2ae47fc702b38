#include "mainwindow/circuitforms.h"

#include "app/errorbox.h"
#include "graphs/freqgraf.h"

TCirTline::TCirTline(TComponent* Owner) : TForm(Owner) {
  setDesignName("CirTline");
  OnClose = Bind(this, &TCirTline::FormClose);
  AfterConstruction();
}
void TCirTline::FormClose(TObject*, TCloseAction&) {}

TCirAct::TCirAct(TComponent* Owner) : TForm(Owner) {
  setDesignName("CirAct");
  OnClose = Bind(this, &TCirAct::FormClose);
  AfterConstruction();
}
void TCirAct::FormClose(TObject*, TCloseAction&) { ReleaseUnlessPermanent(zinWindow); }
