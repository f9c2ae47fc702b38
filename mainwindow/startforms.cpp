#include "mainwindow/startforms.h"

namespace {

void nameHidden(TForm* form, const char* name, const char* caption) {
  form->setDesignName(name);
  form->setCaption(caption);
  form->setVisible(false);
}

}  // namespace

TInitialize::TInitialize(TComponent* Owner) : TForm(Owner) {
  nameHidden(this, "Initialize", "Initialize Morvane");
  AfterConstruction();
}

void CreateStartForms() {
  Application->CreateForm(graphics);
  Application->CreateForm(AddZeros);
  Application->CreateForm(Initialize);
}
