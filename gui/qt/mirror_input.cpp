// User input from Qt to the model: key codes, typed characters and mouse events.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "gui/forms.h"
#include "gui/qt/mirror.h"

namespace morvane::qt {

WORD virtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(112 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    default: return 0;
  }
}

TShiftState shiftState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

namespace {

// The character a key press types, as the model takes it (0 when none): printable Latin-1,
// backspace and Enter, without Ctrl or Alt (those are commands for the widget).
char typedChar(const QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  if (e->key() == Qt::Key_Backspace) return 8;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
  const QString text = e->text();
  if (text.size() != 1) return 0;
  const char16_t u = text.at(0).unicode();
  if (u < 32 || u == 127 || u > 255) return 0;
  return static_cast<char>(u);
}

}  // namespace

bool QtBackendImpl::keyPress(TControl* c, QObject* object, QKeyEvent* e) {
  // A key that a child ignored travels up to its parents: take it once, where it has focus.
  QWidget* focus = QApplication::focusWidget();
  const bool isForm = c->kind() == TControlKind::Form;
  if (object != focus && !(isForm && (!focus || !modelOf(focus)))) return false;
  TForm* form = c->ParentForm();
  if (!form) return false;
  const WORD vk = virtualKey(e->key());
  const TShiftState shift = shiftState(e->modifiers());
  if (vk) form->userKeyDown(vk, shift);  // the focused control's OnKeyDown, else the form's
  if (!modelOf(object)) return true;     // a handler destroyed the control
  const char ch = typedChar(e);
  if (!ch) return false;
  const Mirror* m = mirrorOf(c);
  const bool text = m && m->widget && m->view->takeSelection && vk != VK_TAB;
  // The model inserts a typed character after OnKeyPress, which may change or cancel it.
  if (text) m->view->takeSelection(c, m->widget);
  form->userKeyPress(ch);
  return text;
}

bool QtBackendImpl::keyRelease(TControl* c, QObject* object, QKeyEvent* e) {
  if (object != QApplication::focusWidget()) return false;
  const WORD vk = virtualKey(e->key());
  if (vk && !e->isAutoRepeat()) c->userKeyUp(vk, shiftState(e->modifiers()));
  return false;
}

namespace {

TMouseButton modelButton(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

}  // namespace

void QtBackendImpl::mousePress(TControl* c, QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  c->userMouseDown(modelButton(e->button()), shiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void QtBackendImpl::mouseMove(TControl* c, QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  c->userMouseMove(shiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void QtBackendImpl::mouseRelease(TControl* c, QWidget*, QMouseEvent* e) {
  // The model gives the click of labels, images, panels and forms after the mouse-up.
  const QPoint p = e->position().toPoint();
  c->userMouseUp(modelButton(e->button()), shiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}


}  // namespace morvane::qt
