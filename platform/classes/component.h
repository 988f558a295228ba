// Objects with an owner and a name. An owner frees what it owns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TValue;
struct TPublishedInfo;

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler: a bound method of the form, called with the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TComponentStateFlag : std::uint32_t {
  csLoading = 1u << 0,  // being read from layout data
  csReading = 1u << 1,
  csDestroying = 1u << 2,
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }
  std::uint32_t ComponentState() const { return state_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)); }
  TComponent* FindComponent(const std::string& name) const;

  // The class name as the layout data spells it.
  virtual const char* ClassName() const = 0;

  // Reading from layout data. SetPropertyValue returns false for a property
  // this class does not have; EventByName gives null for an unknown event.
  virtual bool SetPropertyValue(const std::string& name, const TValue& value);
  virtual TNotifyEvent* EventByName(const std::string& name);
  // Called for each component read, after the whole stream is read.
  virtual void Loaded();
  // The component the stream nests this one in.
  virtual void SetParentComponent(TComponent* parent);

  // Published fields and methods, for classes that have them (forms).
  virtual const TPublishedInfo* Published() const { return nullptr; }

  // Frees the owned components, last created first.
  void DestroyComponents();

  void SetState(std::uint32_t flags) { state_ |= flags; }
  void ClearState(std::uint32_t flags) { state_ &= ~flags; }

 private:
  void Insert(TComponent* c) { components_.push_back(c); }
  void Remove(TComponent* c);

  std::string name_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::uint32_t state_ = 0;
};
