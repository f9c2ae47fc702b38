// TStrings / TStringList: an ordered list of texts with update brackets. Controls that show a
// list (memo, radio group, list box) watch their list through Observer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/object.h"

class TStrings : public TPersistent {
 public:
  // What changed; index and index2 as the kind says (Move: from, to).
  enum class Change { Add, Insert, Delete, Put, Move, Clear, SetText, BeginUpdate, EndUpdate };
  using Observer = std::function<void(Change, int index, int index2)>;

  TStrings() = default;
  std::string ClassName() const override { return "TStrings"; }

  int Count() const { return int(items_.size()); }
  // Out-of-range reads give "" and writes are ignored (logged).
  std::string Strings(int i) const;
  void setStrings(int i, const std::string& s);
  int Add(const std::string& s);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Move(int curIndex, int newIndex);
  void Exchange(int a, int b);
  void Clear();
  int IndexOf(const std::string& s) const;
  void AddStrings(const TStrings* other);
  void Assign(const TStrings* other);

  // Each string followed by "\n"; setText splits at "\r\n", "\n" or "\r".
  std::string Text() const;
  void setText(const std::string& text);
  // "name=value" entries.
  std::string Names(int i) const;
  std::string Values(const std::string& name) const;
  void setValues(const std::string& name, const std::string& value);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  const std::vector<std::string>& items() const { return items_; }
  // The watcher of the control that shows this list (one only).
  void setObserver(Observer o) { observer_ = std::move(o); }

  TNotifyEvent OnChange;  // after every change (also inside BeginUpdate/EndUpdate)

 private:
  void changed(Change c, int i, int j);
  std::vector<std::string> items_;
  int updateCount_ = 0;
  Observer observer_;
};

class TStringList : public TStrings {
 public:
  std::string ClassName() const override { return "TStringList"; }
};
