#include "mainwindow/startforms.h"

#include "mainwindow/commands.h"
#include "mainwindow/main.h"
#include "mainwindow/windows.h"

namespace {

void connectInitialSettingsPage() {
  TInitialize::mainForm = Main;
  TInitialize::redrawPassiveCircuits = [] { RedrawPassiveCircuits(); };
  TInitialize::redrawTxLineCircuits = [] { RedrawTxLineCircuits(); };
  TInitialize::planeHints = [](bool on) {
    if (GSplane != nullptr) GSplane->RTU->setShowHint(on);
    if (GZplane != nullptr) GZplane->RTU->setShowHint(on);
  };
}

}  // namespace

TInitialize& InitialSettingsPage() {
  connectInitialSettingsPage();
  if (Initialize == nullptr) Application->CreateForm(Initialize);
  return *Initialize;
}

void CreateStartForms() {
  Application->CreateForm(graphics);
  Application->CreateForm(AddZeros);
  connectInitialSettingsPage();
  Application->CreateForm(Initialize);
}
