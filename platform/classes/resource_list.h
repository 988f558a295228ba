// The process-wide list of named resources that forms and the application
// read at start-up: layout data under the form's class name, the icon.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TLResource {
  std::string Name;
  std::string ValueType;  // upper case
  // The pieces joined: the bytes of Storage, or constant data that lasts
  // the whole run.
  std::string_view Value;
  // Owns Value's bytes when the list joined them; whoever keeps using them
  // (an icon loaded from the entry) shares it. Null for constant data.
  std::shared_ptr<const std::string> Storage;
};

class TLResourceList {
 public:
  // Appends one entry whose value is the pieces joined in order; an empty
  // list of pieces adds nothing.
  void Add(const std::string& Name, const std::string& ValueType, const std::vector<std::string>& Values);
  // The same for pieces of constant data that lasts the whole run, such as
  // the executable's own: pieces that lie back to back in memory already
  // are their join, so the entry takes those bytes as they stand.
  void Add(const std::string& Name, const std::string& ValueType, std::span<const std::string_view> Values);
  // The first entry of that name, or null.
  const TLResource* Find(const std::string& Name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const TLResource& Items(int i) const { return *items_.at(static_cast<size_t>(i)); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TLResource>> items_;
};

// The one list of the process; null before the platform's initialisation
// and after its finalisation.
TLResourceList* ResourceList();

namespace classes_unit {
void Initialization();
void Finalization();
}  // namespace classes_unit
