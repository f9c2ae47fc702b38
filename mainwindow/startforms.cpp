/*
 * Creates the start forms and, at start or on first request, the settings page, whose links to the
 * main window are static members set before the page is created on either path.
 */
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
    // Either plane window may be absent when the page calls this; its hint is then skipped.
    if (GSplane != nullptr) GSplane->RTU->setShowHint(on);
    if (GZplane != nullptr) GZplane->RTU->setShowHint(on);
  };
}

}  // namespace

TInitialize& InitialSettingsPage() {
  // Repeated on every call, so mainForm follows the current Main.
  connectInitialSettingsPage();
  if (Initialize == nullptr) {
    Application->CreateForm(Initialize);
    // As if it had been there when the main window last restyled its secondary windows.
    if (Main != nullptr && Initialize != nullptr && SecondaryWindowsRestyled(*Main))
      Initialize->setFormStyle(SecondaryWindowStyle(*Main));
  }
  return *Initialize;
}

void CreateStartForms(SettingsPageCreation page) {
  Application->CreateForm(graphics);
  Application->CreateForm(AddZeros);
  connectInitialSettingsPage();
  if (page == SettingsPageCreation::AtStart) Application->CreateForm(Initialize);
}
