#pragma once
// Controls of a form found by name and class. The start-up code reaches the main window's
// controls this way (it lies below the window's own folder), so a control that is missing
// or of another class is an EComponentError naming it: a renamed control cannot be skipped.

#include <string>

#include "gui/forms.h"

template <class T>
T& NamedControl(const TForm& form, const std::string& name) {
  TComponent* found = form.FindComponent(name);
  if (found == nullptr) throw EComponentError("the main window has no control named " + name);
  T* typed = dynamic_cast<T*>(found);
  if (typed == nullptr)
    throw EComponentError("the main window's control " + name + " is a " + found->ClassName() +
                          ", not the kind expected");
  return *typed;
}
