// Writes component streams ("TPF0") for tests: well-formed ones and
// deliberately broken ones.
#pragma once

#include <cstdint>
#include <string>

class StreamBuilder {
 public:
  StreamBuilder& Signature() { return Raw("TPF0"); }
  StreamBuilder& Object(const std::string& cls, const std::string& name) { return Short(cls).Short(name); }
  // The object's list of properties and children is closed by a single zero byte.
  StreamBuilder& End() { return Byte(0); }

  // Integers in the smallest form that holds them.
  StreamBuilder& Int(const std::string& name, std::int64_t v) {
    Short(name);
    // The value's range picks the tag and width: 2, 3, 4 or 19 with 1, 2, 4 or 8 bytes. For
    // example, -200 gets tag 3 and the bytes 0x38 0xFF.
    if (v >= INT8_MIN && v <= INT8_MAX) return Byte(2).LE(static_cast<std::uint64_t>(v), 1);
    if (v >= INT16_MIN && v <= INT16_MAX) return Byte(3).LE(static_cast<std::uint64_t>(v), 2);
    if (v >= INT32_MIN && v <= INT32_MAX) return Byte(4).LE(static_cast<std::uint64_t>(v), 4);
    return Byte(19).LE(static_cast<std::uint64_t>(v), 8);
  }
  StreamBuilder& Str(const std::string& name, const std::string& v) { return Short(name).Byte(6).Short(v); }
  StreamBuilder& Ident(const std::string& name, const std::string& v) { return Short(name).Byte(7).Short(v); }
  // A boolean has no payload; its tag alone, 8 or 9, carries the value.
  StreamBuilder& Bool(const std::string& name, bool v) { return Short(name).Byte(v ? 9 : 8); }

  // Writes one length byte, then the bytes of the string.
  StreamBuilder& Short(const std::string& s) { return Byte(static_cast<std::uint8_t>(s.size())).Raw(s); }
  StreamBuilder& Byte(std::uint8_t b) {
    data_ += static_cast<char>(b);
    return *this;
  }
  StreamBuilder& LE(std::uint64_t v, int bytes) {
    // Writes the least significant byte first.
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  StreamBuilder& Raw(const std::string& s) {
    data_ += s;
    return *this;
  }

  const std::string& Data() const { return data_; }

 private:
  std::string data_;
};
