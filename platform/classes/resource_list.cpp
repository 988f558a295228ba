#include "resource_list.h"

#include <cctype>

namespace {
std::unique_ptr<TLResourceList> theList;
}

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

TLResourceList* ResourceList() { return theList.get(); }

namespace classes_unit {
void Initialization() { theList = std::make_unique<TLResourceList>(); }
void Finalization() { theList.reset(); }
}  // namespace classes_unit
