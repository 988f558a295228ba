#include "resource_list.h"

#include <cctype>
#include <optional>

namespace {
// Freed by Finalization alone, never by a static destructor, like the rest
// of the platform's state.
TLResourceList* theList = nullptr;

std::unique_ptr<TLResource> NewEntry(const std::string& Name, const std::string& ValueType) {
  auto r = std::make_unique<TLResource>();
  r->Name = Name;
  r->ValueType = ValueType;
  for (char& c : r->ValueType) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

template <class Piece>
void Join(TLResource& r, std::span<const Piece> Values) {
  size_t total = 0;
  for (const auto& v : Values) total += v.size();
  auto joined = std::make_shared<std::string>();
  joined->reserve(total);
  for (const auto& v : Values) joined->append(v);
  r.Value = *joined;
  r.Storage = std::move(joined);
}

// Pieces that lie back to back in memory: their join is the bytes from the
// first one's start to the last one's end. Empty pieces may lie anywhere.
std::optional<std::string_view> BackToBack(std::span<const std::string_view> Values) {
  const char* begin = nullptr;
  const char* end = nullptr;
  for (const std::string_view v : Values) {
    if (v.empty()) continue;
    if (!begin)
      begin = v.data();
    else if (v.data() != end)
      return std::nullopt;
    end = v.data() + v.size();
  }
  return begin ? std::string_view(begin, static_cast<size_t>(end - begin)) : std::string_view();
}
}  // namespace

void TLResourceList::Add(const std::string& Name, const std::string& ValueType,
                         const std::vector<std::string>& Values) {
  if (Values.empty()) return;
  auto r = NewEntry(Name, ValueType);
  Join(*r, std::span<const std::string>(Values));
  items_.push_back(std::move(r));
}

void TLResourceList::Add(const std::string& Name, const std::string& ValueType,
                         std::span<const std::string_view> Values) {
  if (Values.empty()) return;
  auto r = NewEntry(Name, ValueType);
  if (const auto whole = BackToBack(Values))
    r->Value = *whole;
  else
    Join(*r, Values);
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
