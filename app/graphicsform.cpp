#include "app/graphicsform.h"

#include "gui/formbuilder.h"

Tgraphics::Tgraphics(TComponent* Owner) : TForm(Owner) {
  setDesignName("graphics");
  setCaption("Monitor Graph");
  setVisible(false);
  using K = TControlKind;
  const morvane::ControlRow rows[] = {
      {.kind = K::Image, .name = "MonClip", .field = &Tgraphics::MonClip,
       .bounds = {0, 0, 100, 100}},
      {.kind = K::Image, .name = "Line", .field = &Tgraphics::Line, .bounds = {0, 0, 1, 100}},
  };
  morvane::BuildControls(this, rows);
  PrintDialog1 = new TPrintDialog(this);
  PrintDialog1->setName("PrintDialog1");
  OnCreate = Bind(this, &Tgraphics::FormCreate);
  AfterConstruction();
}

void Tgraphics::FormCreate(TObject*) {
  // The main window's print button is 36 pixels wide at normal font size; a wider one
  // means the forms were scaled for large fonts.
  fontScaleCode = 7;
  TForm* mainForm = Application->MainForm();
  if (mainForm == nullptr) return;
  if (auto* print = dynamic_cast<TControl*>(mainForm->FindComponent("print"));
      print != nullptr && print->Width() > 40)
    fontScaleCode = 6;
  if (mainForm->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
}
