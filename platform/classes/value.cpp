/*
 * Names value types for error messages, classifies values, and compares identifiers without regard
 * to case.
 */
#include "value.h"

#include <cctype>
#include <cstring>

const char* ValueTypeName(TValueType t) {
  static const char* const names[] = {
      "end of list", "list",       "int8",         "int16",          "int32",    "extended",
      "string",      "identifier", "false",        "true",           "binary",   "set",
      "long string", "nil",        "collection",   "single",         "currency", "date",
      "wide string", "int64",      "UTF-8 string", "Unicode string", "qword"};
  const auto i = static_cast<unsigned>(t);
  // The table is indexed by the enum's byte value, so its order must follow the enum; any value
  // past its end gives "unknown".
  return i < sizeof names / sizeof names[0] ? names[i] : "unknown";
}

bool TValue::IsInteger() const {
  // vaQWord is not counted as an integer, so integer properties reject it.
  switch (Type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64:
      return true;
    default:
      return false;
  }
}

bool TValue::IsString() const {
  switch (Type) {
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
    case TValueType::vaUString:
      return true;
    default:
      return false;
  }
}

bool SameText(const std::string& a, const char* b) {
  // Lengths are compared first, then each byte is folded with std::tolower, so "onclick" matches
  // "OnClick".
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
