// Short row makers for the main window's tables: one call per control, the columns a kind
// uses in a fixed order, so that a panel reads as a list of its controls.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "gui/formbuilder.h"
#include "mainwindow/main.h"
#include "mainwindow/panels.h"

namespace morvane::mainwindow {

using K = TControlKind;
using Click = void (TMain::*)(TObject*);
using Items = std::vector<std::string>;

// Heights of one line of controls.
inline constexpr int kEditHeight = 17;
inline constexpr int kLabelHeight = 15;
inline constexpr int kCheckHeight = 17;
inline constexpr int kButtonHeight = 17;

inline Handler<TObject*> handler(Click method) {
  return method != nullptr ? Handler<TObject*>(method) : Handler<TObject*>();
}

template <class T>
ControlRow Edit(const char* name, T* TMain::*field, const char* parent, Bounds b, const char* text,
                Click onChange = nullptr) {
  if (b.height == 0) b.height = kEditHeight;
  return {.kind = K::Edit,
          .name = name,
          .field = field,
          .parent = parent,
          .bounds = b,
          .text = text,
          .onChange = handler(onChange)};
}

// A label of a fixed width and height (an own width stops it growing over its edit).
template <class T>
ControlRow Label(const char* name, T* TMain::*field, const char* parent, Bounds b,
                 const char* caption) {
  if (b.height == 0) b.height = kLabelHeight;
  return {.kind = K::Label,
          .name = name,
          .field = field,
          .parent = parent,
          .bounds = b,
          .caption = caption,
          .autoSize = b.width == 0};
}

template <class T>
ControlRow Check(const char* name, T* TMain::*field, const char* parent, Bounds b,
                 const char* caption, bool checked, Click onClick = nullptr) {
  if (b.height == 0) b.height = kCheckHeight;
  return {.kind = K::CheckBox,
          .name = name,
          .field = field,
          .parent = parent,
          .bounds = b,
          .caption = caption,
          .checked = checked,
          .onClick = handler(onClick)};
}

template <class T>
ControlRow Radio(const char* name, T* TMain::*field, const char* parent, Bounds b,
                 const char* caption, Items items, int columns, int index,
                 Click onClick = nullptr) {
  return {.kind = K::RadioGroup,
          .name = name,
          .field = field,
          .parent = parent,
          .bounds = b,
          .caption = caption,
          .items = std::move(items),
          .columns = columns,
          .itemIndex = index,
          .onClick = handler(onClick)};
}

template <class T>
ControlRow Button(const char* name, T* TMain::*field, const char* parent, Bounds b,
                  const char* caption, Click onClick = nullptr) {
  if (b.height == 0) b.height = kButtonHeight;
  return {.kind = K::Button,
          .name = name,
          .field = field,
          .parent = parent,
          .bounds = b,
          .caption = caption,
          .onClick = handler(onClick)};
}

template <class T>
ControlRow Group(const char* name, T* TMain::*field, const char* parent, Bounds b,
                 const char* caption) {
  return {.kind = K::GroupBox,
          .name = name,
          .field = field,
          .parent = parent,
          .bounds = b,
          .caption = caption};
}

// A page stacked with others in one place: it paints its own face (in the box colour, which
// the colour scheme then sets), so that the page behind does not show through.
inline ControlRow Page(ControlRow row) {
  row.color = TMain::kFactoryBoxColour;
  return row;
}

// The same row, built hidden.
inline ControlRow Hidden(ControlRow row) {
  row.visible = false;
  return row;
}

// The panels' common place and size: each is moved onto the continuous response box.
extern const Bounds kPanelBounds;
// The FIR types of the digital and the switched-capacitor panels (blanks as the program
// compares them).
extern const Items kFirTypes;

// Two half columns of a panel's inner box: label and edit, or a check box.
inline constexpr int kInnerWidth = 262;
inline Bounds leftLabel(int top) { return {6, top + 2, 60, 0}; }
inline Bounds leftEdit(int top) { return {68, top, 60, 0}; }
inline Bounds rightLabel(int top) { return {134, top + 2, 62, 0}; }
inline Bounds rightEdit(int top) { return {198, top, 58, 0}; }
inline Bounds leftCheck(int top) { return {6, top, 124, 0}; }
inline Bounds rightCheck(int top) { return {134, top, 124, 0}; }
// Two buttons side by side across a panel.
inline Bounds leftButton(int top) { return {4, top, 129, 0}; }
inline Bounds rightButton(int top) { return {137, top, 129, 0}; }

// The four response buttons of a panel, two by two in a box of width w.
struct ResponseButtons {
  const char* freq;
  TButton* TMain::*freqField;
  const char* time;
  TButton* TMain::*timeField;
  const char* plane;
  TButton* TMain::*planeField;
  const char* domain;
  TButton* TMain::*domainField;
};
void AddResponseButtons(std::vector<ControlRow>& rows, const char* parent, int boxWidth,
                        int firstTop, int rowStep, const ResponseButtons& b);

// The box of a panel's response buttons, across the panel's top.
struct ResponseBox {
  const char* name;
  TGroupBox* TMain::*field;
  const char* caption;
  ResponseButtons buttons;
};
// An implementation panel at the shared place: its box, its response box, then its controls.
std::vector<ControlRow> ImplementationPanel(const char* name, TGroupBox* TMain::*field,
                                            const char* caption, const ResponseBox& responses,
                                            std::initializer_list<ControlRow> controls);

}  // namespace morvane::mainwindow
