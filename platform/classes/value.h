// One property value as the component stream carries it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The value type bytes of the stream format.
enum class TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaUString = 21,
  vaQWord = 22,
};

const char* ValueTypeName(TValueType t);

class TValue {
 public:
  TValueType Type = TValueType::vaNull;
  std::int64_t Int = 0;  // integers, and currency scaled by 10000
  std::uint64_t QWord = 0;
  long double Float = 0;  // extended, single, date
  std::string Text;       // strings (UTF-8), identifiers, binary data
  std::vector<std::string> Set;
  std::vector<TValue> List;  // list items

  bool IsInteger() const;
  bool IsString() const;
  bool IsBoolean() const { return Type == TValueType::vaFalse || Type == TValueType::vaTrue; }
  bool IsIdent() const { return Type == TValueType::vaIdent; }

  std::int64_t AsInteger() const { return Int; }
  const std::string& AsString() const { return Text; }
  bool AsBoolean() const { return Type == TValueType::vaTrue; }
};

// Case-insensitive name comparison, as the language's identifiers are.
bool SameText(const std::string& a, const char* b);
