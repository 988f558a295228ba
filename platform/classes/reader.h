// Reads a binary component stream ("TPF0") onto a root component: creates
// the children by class name, sets properties, fills published fields and
// binds events to published methods. Every malformed input raises
// EReadError with a message that names the problem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "value.h"

class TComponent;

class TReader {
 public:
  explicit TReader(std::string_view data) : data_(data) {}

  // Reads the whole stream onto root, then calls Loaded on every component read.
  void ReadRootComponent(TComponent* root);

  // Lower-level pieces, also used by tests and tools.
  void ReadSignature();
  TValue ReadValue();
  std::string ReadShortString(const char* what);
  // True when the next byte ends a list (of properties or children).
  bool NextIsEnd();
  // Skips the optional flags byte (and child position) before an object.
  void SkipObjectFlags();
  size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

 private:
  struct ObjectHeader {
    std::string ClassName, Name;
  };

  ObjectHeader ReadObjectHeader();
  void ReadProperties(TComponent* c, TComponent* root);
  void ReadProperty(TComponent* c, TComponent* root);
  void ReadChildren(TComponent* parent, TComponent* root);
  TValue ReadValueOfType(TValueType t);

  std::uint8_t PeekByte();
  std::uint8_t ReadByte();
  std::string ReadBytes(size_t n, const char* what);
  std::uint64_t ReadLE(int bytes);
  [[noreturn]] void Fail(const std::string& message) const;

  std::string_view data_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::vector<TComponent*> loaded_;
};
