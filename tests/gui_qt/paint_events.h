/*
 * An event filter keeps a tally per widget from watch() on and returns false so the widgets still
 * paint; tests read it through total() or operator[], which throws for a widget never watched.
 */
#pragma once
// Counts the paint events each watched widget receives.
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <map>

class PaintEvents : public QObject {
 public:
  void watch(QWidget* w) {
    counts_[w] = 0;
    w->installEventFilter(this);
  }
  int operator[](QWidget* w) const { return counts_.at(w); }
  int total() const {
    int n = 0;
    for (const auto& [w, count] : counts_) n += count;
    return n;
  }
  void clear() {
    for (auto& [w, n] : counts_) n = 0;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      if (auto it = counts_.find(o); it != counts_.end()) ++it->second;
    return false;
  }

 private:
  std::map<QObject*, int> counts_;
};
