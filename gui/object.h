// The root classes: TObject, TPersistent and TComponent (ownership and names), and the
// toolkit's exception type.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "gui/types.h"

// The exception the layer throws (a duplicate component name, a visible form made modal ...).
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The toolkit class name ("TForm", "TCheckBox" ...); derived forms may override.
  virtual std::string ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }
};

// A component is owned by at most one other component; destroying the owner destroys what it
// owns (the last owned first). Deleting an owned component removes it from its owner.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // Throws EComponentError when another component of the same owner already has the name.
  void setName(const std::string& name);
  // Sets base, or the first free base_1, base_2 ... among the owner's components.
  void setDesignName(const std::string& base);
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int i) const;
  TComponent* FindComponent(const std::string& name) const;
  // True once destruction has begun: handlers and the backend must leave the object alone.
  bool Destroying() const { return destroying_; }
  // Runs while the object is still whole, just before an owner, the application or a release
  // deletes it (a form's OnDestroy). A plain delete skips it.
  virtual void BeforeDestruction() {}
  int Tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

 protected:
  // Derived destructors call this first, so that events stop before their parts go.
  void BeginDestroy() { destroying_ = true; }
  // Frees the owned components (last first); derived classes call it where their own
  // destruction needs the owned ones gone early. The base destructor calls it too.
  void DestroyComponents();

 private:
  void insertComponent(TComponent* c) { components_.push_back(c); }
  void removeComponent(TComponent* c);

  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
  int tag_ = 0;
};
