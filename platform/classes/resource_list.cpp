#include "resource_list.h"

#include <cctype>

namespace {
// Freed by Finalization alone, never by a static destructor, like the rest
// of the platform's state.
TLResourceList* theList = nullptr;
}  // namespace

void TLResourceList::Add(const std::string& Name, const std::string& ValueType,
                         const std::vector<std::string>& Values) {
  if (Values.empty()) return;
  auto r = std::make_unique<TLResource>();
  r->Name = Name;
  r->ValueType = ValueType;
  for (char& c : r->ValueType) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t total = 0;
  for (const auto& v : Values) total += v.size();
  r->Value.reserve(total);
  for (const auto& v : Values) r->Value += v;
  items_.push_back(std::move(r));
}

const TLResource* TLResourceList::Find(const std::string& Name) const {
  for (const auto& r : items_)
    if (r->Name == Name) return r.get();
  return nullptr;
}

TLResourceList* ResourceList() { return theList; }

namespace classes_unit {
void Initialization() {
  delete theList;
  theList = new TLResourceList;
}
void Finalization() {
  delete theList;
  theList = nullptr;
}
}  // namespace classes_unit
