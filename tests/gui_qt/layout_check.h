// What a person sees of a window's controls, measured on the Qt backend in the real fonts and
// style: every shown caption and radio item fits its box, every control lies inside its
// container (below a group's caption, inside its frame lines), a group's frame line runs
// through its caption rather than along its edge, and no two shown controls overlap unless one
// is a page stacked in front of the other. Each fault is one line naming the control.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <initializer_list>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/qt/backend.h"

namespace morvane::test {

inline std::string describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

// The rectangles a group box's style lays out: its frame, its caption and its inside.
struct GroupParts {
  QRect frame, label, contents;
};

inline GroupParts groupParts(const QGroupBox* group) {
  QStyleOptionGroupBox opt;
  opt.initFrom(group);
  opt.text = group->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = group->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame;
  if (!group->title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
  const QStyle* s = group->style();
  return {s->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, group),
          s->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group),
          s->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, group)};
}

// Where a group's children may lie: inside its frame lines (an etched frame is two lines
// deep) and below its caption.
inline QRect groupInside(const QGroupBox* group) {
  const GroupParts parts = groupParts(group);
  QRect inside = parts.frame.adjusted(2, 2, -2, -2);
  if (!group->title().isEmpty()) inside.setTop(std::max(inside.top(), parts.label.bottom() + 1));
  return inside;
}

// A check box's or radio button's caption and indicator against its own box.
inline void checkToggle(const QAbstractButton* b, bool radio, const std::string& name,
                        std::vector<std::string>& faults) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  const QStyle* s = b->style();
  const QRect contents =
      s->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
  const QRect indicator =
      s->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
  const int text = b->fontMetrics().horizontalAdvance(b->text());
  if (text > contents.width())
    faults.push_back(name + " \"" + b->text().toStdString() + "\": text " + std::to_string(text) +
                     " px wide, room for " + std::to_string(contents.width()));
  const int needed = std::max(s->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight
                                                   : QStyle::PM_IndicatorHeight, &opt, b),
                              b->fontMetrics().height());
  if (needed > b->height() || !b->rect().contains(indicator))
    faults.push_back(name + " \"" + b->text().toStdString() + "\": needs " +
                     std::to_string(needed) + " px of height, has " + std::to_string(b->height()));
}

// Controls that hold others: a page stacked in front of another covers it.
inline bool isContainer(const TControl* c) {
  const TControlKind k = c->kind();
  return k == TControlKind::GroupBox || k == TControlKind::Panel || k == TControlKind::RadioGroup;
}

inline void checkControls(qt::QtBackend* backend, QWidget* window, TWinControl* parent,
                          std::vector<std::string>& faults) {
  QWidget* parentWidget = backend->widgetOf(parent);
  if (parentWidget == nullptr) return;
  QRect room = parentWidget->rect();
  if (parent->kind() != TControlKind::Form) {
    if (auto* g = qobject_cast<QGroupBox*>(parentWidget)) room = groupInside(g);
  }
  struct Shown {
    TControl* control;
    QWidget* widget;
    int order;
  };
  std::vector<Shown> shown;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    QWidget* w = backend->widgetOf(c);
    if (w == nullptr || !w->isVisibleTo(window) || w->parentWidget() != parentWidget) continue;
    // Qt's stacking order of the siblings: later children lie in front.
    shown.push_back({c, w, int(parentWidget->children().indexOf(w))});
  }
  for (const Shown& s : shown) {
    TControl* c = s.control;
    QWidget* w = s.widget;
    const std::string name = parent->Name() + "/" + c->Name();
    if (!room.contains(w->geometry()))
      faults.push_back(name + " at " + describe(w->geometry()) + " leaves its container's room " +
                       describe(room));
    switch (c->kind()) {
      case TControlKind::Label:
      case TControlKind::Panel: {
        if (c->Caption().empty()) break;
        int tw = 0, th = 0;
        backend->textMetrics(c->Font()->state(), c->Caption(), tw, th);
        if (tw > w->width() || th > w->height())
          faults.push_back(name + " \"" + c->Caption() + "\": text " + std::to_string(tw) + "x" +
                           std::to_string(th) + ", box " + std::to_string(w->width()) + "x" +
                           std::to_string(w->height()));
        break;
      }
      case TControlKind::Button:
      case TControlKind::BitBtn: {
        auto* b = qobject_cast<QPushButton*>(w);
        if (b == nullptr || b->text().isEmpty()) break;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int tw = b->fontMetrics().horizontalAdvance(b->text());
        const int th = b->fontMetrics().height();
        if (tw > inside.width() || th > inside.height())
          faults.push_back(name + " \"" + c->Caption() + "\": text " + std::to_string(tw) + "x" +
                           std::to_string(th) + ", room " + std::to_string(inside.width()) + "x" +
                           std::to_string(inside.height()));
        break;
      }
      case TControlKind::CheckBox:
      case TControlKind::RadioButton:
        if (auto* b = qobject_cast<QAbstractButton*>(w))
          checkToggle(b, c->kind() == TControlKind::RadioButton, name, faults);
        break;
      case TControlKind::GroupBox:
      case TControlKind::RadioGroup: {
        auto* g = qobject_cast<QGroupBox*>(w);
        if (g == nullptr) break;
        const GroupParts parts = groupParts(g);
        if (!g->title().isEmpty()) {
          const int tw = g->fontMetrics().horizontalAdvance(g->title());
          if (tw > parts.label.width() || parts.label.right() >= parts.frame.right() ||
              parts.label.left() < 0)
            faults.push_back(name + " caption \"" + c->Caption() + "\": " + std::to_string(tw) +
                             " px at " + describe(parts.label) + " in a frame " +
                             describe(parts.frame));
          // The frame line is broken for the caption: it must pass through the caption's
          // box, not run along the edge of its letters.
          if (parts.frame.top() <= parts.label.top() + 1 || parts.frame.top() >= parts.label.bottom() - 1)
            faults.push_back(name + " caption \"" + c->Caption() + "\" sits on the frame line (line at " +
                             std::to_string(parts.frame.top()) + ", caption " +
                             std::to_string(parts.label.top()) + ".." +
                             std::to_string(parts.label.bottom()) + ")");
        }
        if (c->kind() == TControlKind::RadioGroup) {
          const QRect inside = groupInside(g);
          const auto items = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
          std::vector<const QRadioButton*> visible;
          for (const QRadioButton* item : items)
            if (item->isVisibleTo(window)) visible.push_back(item);
          for (std::size_t i = 0; i < visible.size(); ++i) {
            const QRadioButton* item = visible[i];
            const std::string itemName = name + " item " + std::to_string(i);
            checkToggle(item, true, itemName, faults);
            if (!inside.contains(item->geometry()))
              faults.push_back(itemName + " \"" + item->text().toStdString() + "\" at " +
                               describe(item->geometry()) + " leaves the group's inside " +
                               describe(inside));
            for (std::size_t j = i + 1; j < visible.size(); ++j)
              if (item->geometry().intersects(visible[j]->geometry()))
                faults.push_back(itemName + " \"" + item->text().toStdString() + "\" overlaps \"" +
                                 visible[j]->text().toStdString() + "\"");
          }
        }
        break;
      }
      default: break;
    }
  }
  // Shown siblings do not overlap; a page in front of another that it covers whole hides it.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const Shown& a = shown[i];
      const Shown& b = shown[j];
      const QRect ra = a.widget->geometry(), rb = b.widget->geometry();
      if (!ra.intersects(rb)) continue;
      const Shown& front = a.order > b.order ? a : b;
      const Shown& back = a.order > b.order ? b : a;
      if (isContainer(front.control) && front.widget->geometry().contains(back.widget->geometry()))
        continue;
      faults.push_back(parent->Name() + ": " + a.control->Name() + " " + describe(ra) +
                       " overlaps " + b.control->Name() + " " + describe(rb));
    }
  }
  for (const Shown& s : shown) {
    // The pages hidden behind a page in front are not looked into.
    bool covered = false;
    for (const Shown& other : shown)
      if (other.order > s.order && isContainer(other.control) &&
          other.widget->geometry().contains(s.widget->geometry()))
        covered = true;
    if (covered) continue;
    if (auto* container = dynamic_cast<TWinControl*>(s.control))
      checkControls(backend, window, container, faults);
  }
}

// A band of buttons stands in one row: the same top and height for each.
inline std::vector<std::string> BandFaults(std::initializer_list<const TControl*> band) {
  std::vector<std::string> faults;
  const TControl* first = *band.begin();
  for (const TControl* b : band)
    if (b->Visible() && (b->Top() != first->Top() || b->Height() != first->Height()))
      faults.push_back(b->Name() + " at top " + std::to_string(b->Top()) + ", " +
                       std::to_string(b->Height()) + " high; " + first->Name() + " at top " +
                       std::to_string(first->Top()) + ", " + std::to_string(first->Height()) +
                       " high");
  return faults;
}

// The faults that name one of the controls (as "<parent>/<name>" or "<name> ").
inline std::vector<std::string> FaultsOf(const std::vector<std::string>& faults,
                                         std::initializer_list<const TControl*> controls) {
  std::vector<std::string> mine;
  for (const std::string& f : faults)
    for (const TControl* c : controls)
      if (f.find("/" + c->Name() + " ") != std::string::npos ||
          f.find(": " + c->Name() + " ") != std::string::npos ||
          f.find(" overlaps " + c->Name() + " ") != std::string::npos) {
        mine.push_back(f);
        break;
      }
  return mine;
}

// Every fault of a shown form's controls.
inline std::vector<std::string> LayoutFaults(qt::QtBackend* backend, TForm* form) {
  std::vector<std::string> faults;
  QWidget* window = backend->widgetOf(form);
  if (window == nullptr) return {"no window for " + form->Name()};
  checkControls(backend, window, form, faults);
  return faults;
}

}  // namespace morvane::test
