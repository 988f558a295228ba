// Writes a component stream ("TPF0") at compile time from a table with one
// line for each object and property, in stream order: a form's layout is
// kept as the table it was designed as, and its bytes follow from it.
//
//   using enum layout::TKind;
//   constexpr layout::TLine kTable[] = {
//       {"Form1",   Root,    "TForm1"},
//       {"Caption", String,  "Form1"},
//       {"Image1",  Child,   "TImage"},
//       {"Width",   Integer, 624},
//       {"Visible", Boolean, false},
//   };
//   constexpr auto kStream = layout::Write<layout::StreamSize(kTable)>(kTable);
//
// A table the stream cannot carry (no root first, a second root, a value
// that does not suit its kind, a name or text over 255 bytes, an integer
// beyond 32 bits) fails to compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "value.h"

namespace layout {

// What a line of the table is: an object, or a property with its value type.
enum class TKind : std::uint8_t {
  Root,        // the root object: its name, then its class
  Child,       // a child of the root
  Integer,     // stored in the smallest integer form that holds it
  String,      // UTF-8 text, up to 255 bytes
  Identifier,  // the name of a value, such as an event handler
  Boolean,     // stored as the false or the true value type
};

struct TLine {
  // An object (with its class) or a property with a text value.
  constexpr TLine(std::string_view name, TKind kind, std::string_view text)
      : Name(name), Kind(kind), Text(text), HasText(true) {}
  constexpr TLine(std::string_view name, TKind kind, std::int64_t number)
      : Name(name), Kind(kind), Number(number) {}

  std::string_view Name;
  TKind Kind;
  std::string_view Text;
  std::int64_t Number = 0;
  bool HasText = false;
};

namespace detail {

// Appends to a buffer, or only counts when there is none.
class TSink {
 public:
  constexpr explicit TSink(char* out) : out_(out) {}

  constexpr void Byte(std::uint8_t b) {
    if (out_) out_[size_] = static_cast<char>(b);
    ++size_;
  }
  constexpr void Bytes(std::string_view s) {
    for (char c : s) Byte(static_cast<std::uint8_t>(c));
  }
  constexpr void Type(TValueType t) { Byte(static_cast<std::uint8_t>(t)); }
  constexpr void ShortString(std::string_view s) {
    if (s.size() > 255) throw std::length_error("a name or text longer than 255 bytes");
    Byte(static_cast<std::uint8_t>(s.size()));
    Bytes(s);
  }
  constexpr void LittleEndian(std::int64_t v, int bytes) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  constexpr void EndLists(int count) {
    for (int i = 0; i < count; ++i) Byte(0);
  }
  constexpr std::size_t Size() const { return size_; }

 private:
  char* out_;
  std::size_t size_ = 0;
};

constexpr void WriteInteger(TSink& sink, std::int64_t v) {
  if (v >= INT8_MIN && v <= INT8_MAX) {
    sink.Type(TValueType::vaInt8);
    sink.LittleEndian(v, 1);
  } else if (v >= INT16_MIN && v <= INT16_MAX) {
    sink.Type(TValueType::vaInt16);
    sink.LittleEndian(v, 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    sink.Type(TValueType::vaInt32);
    sink.LittleEndian(v, 4);
  } else {
    throw std::out_of_range("an integer beyond 32 bits");
  }
}

// Each object is its class and name, its properties up to a 0 byte, then its
// children up to a 0 byte.
constexpr void WriteStream(TSink& sink, std::span<const TLine> table) {
  if (table.empty() || table.front().Kind != TKind::Root)
    throw std::invalid_argument("the table starts without a root");
  sink.Bytes("TPF0");
  int open = 0;  // lists the next object closes: the root's properties, or a child's properties and children
  for (const TLine& line : table) {
    const bool wantsText = line.Kind != TKind::Integer && line.Kind != TKind::Boolean;
    if (line.HasText != wantsText) throw std::invalid_argument("a value that does not suit its kind");
    switch (line.Kind) {
      case TKind::Root:
        if (&line != &table.front()) throw std::invalid_argument("a second root");
        sink.ShortString(line.Text);
        sink.ShortString(line.Name);
        open = 1;
        break;
      case TKind::Child:
        sink.EndLists(open);
        sink.ShortString(line.Text);
        sink.ShortString(line.Name);
        open = 2;
        break;
      case TKind::Integer:
        sink.ShortString(line.Name);
        WriteInteger(sink, line.Number);
        break;
      case TKind::String:
        sink.ShortString(line.Name);
        sink.Type(TValueType::vaString);
        sink.ShortString(line.Text);
        break;
      case TKind::Identifier:
        sink.ShortString(line.Name);
        sink.Type(TValueType::vaIdent);
        sink.ShortString(line.Text);
        break;
      case TKind::Boolean:
        sink.ShortString(line.Name);
        sink.Type(line.Number ? TValueType::vaTrue : TValueType::vaFalse);
        break;
    }
  }
  sink.EndLists(open + 1);  // and the root's children
}

}  // namespace detail

// The stream's length in bytes.
constexpr std::size_t StreamSize(std::span<const TLine> table) {
  detail::TSink counter(nullptr);
  detail::WriteStream(counter, table);
  return counter.Size();
}

// The stream itself; N is StreamSize(table).
template <std::size_t N>
constexpr std::array<char, N> Write(std::span<const TLine> table) {
  std::array<char, N> bytes{};
  detail::TSink sink(bytes.data());
  detail::WriteStream(sink, table);
  if (sink.Size() != N) throw std::length_error("the size given is not the stream's");
  return bytes;
}

}  // namespace layout
