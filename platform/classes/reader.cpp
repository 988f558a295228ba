/*
 * Parses a binary component stream onto a given root. ReadRootComponent checks the signature and
 * root class, then ReadProperties and ReadChildren recurse depth-first; each list ends at a zero
 * byte that is consumed after its loop. Every read goes through PeekByte, ReadByte, ReadBytes or
 * ReadLE, which keep pos_ within the data and fail with the current offset. depth_ counts nested
 * values and nested components together against kMaxDepth. loaded_ records components in read
 * order.
 */
#include "reader.h"

#include <cmath>
#include <cstring>

#include "class_registry.h"
#include "component.h"
#include "exceptions.h"
#include "published.h"

namespace {

// Recursion limit, so a deeply nested stream fails with EReadError instead of exhausting the
// stack.
constexpr int kMaxDepth = 32;

std::string Describe(const TComponent* c) {
  return (c->Name().empty() ? std::string("<unnamed>") : c->Name()) + ": " + c->ClassName();
}

// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    // A high surrogate followed by a low one combines into one code point; for example D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    // Encodes as one to four bytes by code point range; for example U+00E9 is below 0x800 and
    // becomes C3 A9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The 80-bit extended format: sign, 15-bit exponent, 64-bit significand.
long double DecodeExtended(const unsigned char* b) {
  std::uint64_t mant = 0;
  // The first eight bytes are the significand, least significant byte first; bytes 8 and 9 hold
  // the sign bit and the biased exponent.
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | b[i];
  const int se = b[8] | (b[9] << 8);
  const bool negative = (se & 0x8000) != 0;
  const int exp = se & 0x7FFF;
  long double v;
  if (exp == 0 && mant == 0) {
    v = 0;
  } else if (exp == 0x7FFF) {
    v = (mant << 1) ? NAN : INFINITY;
  } else {
    // The significand is an integer with the binary point after its top bit, hence the extra 63:
    // 1.0 is exponent 16383 with only the top bit set.
    v = std::ldexp(static_cast<long double>(mant), exp - 16383 - 63);
  }
  return negative ? -v : v;
}

}  // namespace

void TReader::Fail(const std::string& message) const {
  throw EReadError("Layout data: " + message + " (at byte " + std::to_string(pos_) + ")");
}

std::uint8_t TReader::PeekByte() {
  if (pos_ >= data_.size()) Fail("unexpected end of stream");
  return static_cast<std::uint8_t>(data_[pos_]);
}

std::uint8_t TReader::ReadByte() {
  const std::uint8_t b = PeekByte();
  ++pos_;
  return b;
}

std::string TReader::ReadBytes(size_t n, const char* what) {
  // Compares against the bytes left instead of computing pos_ + n, which could overflow for a huge
  // length taken from the stream.
  if (n > data_.size() - pos_)
    Fail(std::string("unexpected end of stream in ") + what + " (" + std::to_string(n) + " bytes wanted, " +
         std::to_string(data_.size() - pos_) + " left)");
  std::string s(data_.substr(pos_, n));
  pos_ += n;
  return s;
}

std::uint64_t TReader::ReadLE(int bytes) {
  const std::string s = ReadBytes(static_cast<size_t>(bytes), "a number");
  std::uint64_t v = 0;
  // Little-endian: the last byte is the most significant, so bytes 34 12 give 0x1234.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[static_cast<size_t>(i)]);
  return v;
}

std::string TReader::ReadShortString(const char* what) {
  const size_t n = ReadByte();
  return ReadBytes(n, what);
}

void TReader::ReadSignature() {
  if (data_.size() < 4) Fail("unexpected end of stream in the signature");
  if (data_.compare(0, 4, "TPF0") != 0) Fail("invalid stream signature, \"TPF0\" expected");
  pos_ = 4;
}

TValue TReader::ReadValue() {
  const size_t at = pos_;
  const std::uint8_t t = ReadByte();
  if (t > static_cast<std::uint8_t>(TValueType::vaQWord)) {
    // Moves back so the message points at the bad type byte itself, not the byte after it.
    pos_ = at;
    Fail("invalid value type " + std::to_string(t));
  }
  return ReadValueOfType(static_cast<TValueType>(t));
}

TValue TReader::ReadValueOfType(TValueType t) {
  TValue v;
  v.Type = t;
  switch (t) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
      break;
    case TValueType::vaInt8:
      // Casting to the signed width before widening sign-extends, so byte FF gives -1 rather than
      // 255.
      v.Int = static_cast<std::int8_t>(ReadLE(1));
      break;
    case TValueType::vaInt16:
      v.Int = static_cast<std::int16_t>(ReadLE(2));
      break;
    case TValueType::vaInt32:
      v.Int = static_cast<std::int32_t>(ReadLE(4));
      break;
    case TValueType::vaInt64:
      v.Int = static_cast<std::int64_t>(ReadLE(8));
      break;
    case TValueType::vaQWord:
      v.QWord = ReadLE(8);
      v.Int = static_cast<std::int64_t>(v.QWord);
      break;
    case TValueType::vaExtended: {
      const std::string b = ReadBytes(10, "an extended value");
      v.Float = DecodeExtended(reinterpret_cast<const unsigned char*>(b.data()));
      break;
    }
    case TValueType::vaSingle: {
      const auto bits = static_cast<std::uint32_t>(ReadLE(4));
      float f;
      std::memcpy(&f, &bits, sizeof f);
      v.Float = f;
      break;
    }
    case TValueType::vaDate: {
      const std::uint64_t bits = ReadLE(8);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      v.Float = d;
      break;
    }
    case TValueType::vaCurrency:
      v.Int = static_cast<std::int64_t>(ReadLE(8));
      v.Float = static_cast<long double>(v.Int) / 10000;
      break;
    case TValueType::vaString:
      v.Text = ReadShortString("a string");
      break;
    case TValueType::vaIdent:
      v.Text = ReadShortString("an identifier");
      break;
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaBinary:
      v.Text = ReadBytes(static_cast<size_t>(ReadLE(4)), "a string");
      break;
    case TValueType::vaWString:
    case TValueType::vaUString: {
      const auto count = static_cast<size_t>(ReadLE(4));
      // Rejects the count before allocating, so a huge length in a short stream fails instead of
      // reserving memory for it; each unit takes two bytes.
      if (count > (data_.size() - pos_) / 2) Fail("unexpected end of stream in a wide string");
      std::u16string w(count, u'\0');
      for (size_t i = 0; i < count; ++i) w[i] = static_cast<char16_t>(ReadLE(2));
      v.Text = Utf16ToUtf8(w);
      break;
    }
    case TValueType::vaSet:
      for (;;) {
        std::string e = ReadShortString("a set element");
        if (e.empty()) break;
        v.Set.push_back(std::move(e));
      }
      break;
    case TValueType::vaList:
      if (++depth_ > kMaxDepth) Fail("values nested too deeply");
      while (PeekByte() != 0) v.List.push_back(ReadValue());
      ++pos_;
      --depth_;
      break;
    case TValueType::vaCollection:
      if (++depth_ > kMaxDepth) Fail("values nested too deeply");
      while (PeekByte() != 0) {
        TValue item;
        item.Type = TValueType::vaList;
        const std::uint8_t b = PeekByte();
        // An item may start with an order value of any non-list type, which must be an integer and
        // is kept in item.Int.
        if (b != static_cast<std::uint8_t>(TValueType::vaList)) {
          const TValue order = ReadValue();
          if (!order.IsInteger()) Fail("collection item order must be an integer");
          item.Int = order.Int;
        }
        if (ReadByte() != static_cast<std::uint8_t>(TValueType::vaList)) Fail("collection item expected");
        // Item properties are stored flat in List as alternating identifier name and value, so
        // List holds twice the property count.
        while (PeekByte() != 0) {
          TValue name;
          name.Type = TValueType::vaIdent;
          name.Text = ReadShortString("a property name");
          item.List.push_back(std::move(name));
          item.List.push_back(ReadValue());
        }
        ++pos_;
        v.List.push_back(std::move(item));
      }
      ++pos_;
      --depth_;
      break;
  }
  return v;
}

bool TReader::NextIsEnd() {
  if (PeekByte() != 0) return false;
  ++pos_;
  return true;
}

void TReader::SkipObjectFlags() {
  const std::uint8_t first = PeekByte();
  // A byte whose high four bits are all set is a flags byte; only flag bit 2 carries extra data, a
  // position value that is checked for being an integer and then discarded.
  if ((first & 0xF0) == 0xF0) {
    const int flags = ReadByte() & 0x0F;
    if (flags & 2) {
      const TValue position = ReadValue();
      if (!position.IsInteger()) Fail("child position must be an integer");
    }
  }
}

TReader::ObjectHeader TReader::ReadObjectHeader() {
  SkipObjectFlags();
  ObjectHeader h;
  h.ClassName = ReadShortString("a class name");
  if (h.ClassName.empty()) Fail("empty class name");
  h.Name = ReadShortString("an object name");
  return h;
}

void TReader::ReadProperty(TComponent* c, TComponent* root) {
  const std::string name = ReadShortString("a property name");
  const TValue value = ReadValue();
  // Events are tried before ordinary properties, so a name the component reports as an event never
  // reaches SetPropertyValue; nil clears the handler.
  if (TNotifyEvent* event = c->EventByName(name)) {
    if (value.Type == TValueType::vaNil) {
      *event = nullptr;
      return;
    }
    if (!value.IsIdent())
      Fail("property " + name + " of " + Describe(c) + " must name a method, not a " +
           ValueTypeName(value.Type) + " value");
    // Methods are looked up on the root, not on c, so a child's event binds to a method of the
    // root; a root without published info fails like a missing method.
    const TPublishedInfo* info = root->Published();
    const TPublishedMethod* m = info ? info->FindMethod(value.Text) : nullptr;
    if (!m) Fail("method \"" + value.Text + "\" not found in " + root->ClassName());
    *event = m->Bind(root);
    return;
  }
  bool known = false;
  // Errors a component raises while setting a value are rethrown as EReadError with the property,
  // the component and the stream offset added.
  try {
    known = c->SetPropertyValue(name, value);
  } catch (const Exception& e) {
    Fail("property " + name + " of " + Describe(c) + ": " + e.Message());
  }
  if (!known) Fail("unknown property \"" + name + "\" of " + Describe(c));
}

void TReader::ReadProperties(TComponent* c, TComponent* root) {
  while (PeekByte() != 0) ReadProperty(c, root);
  ++pos_;
}

void TReader::ReadChildren(TComponent* parent, TComponent* root) {
  if (++depth_ > kMaxDepth) Fail("components nested too deeply");
  while (PeekByte() != 0) {
    const ObjectHeader h = ReadObjectHeader();
    TComponentFactory factory = FindComponentClass(h.ClassName);
    if (!factory) {
      // Moves back so the offset points at the object name's length byte, for example eight bytes
      // back for Button1; the distinct exception type separates an unregistered class from
      // malformed data.
      pos_ -= h.Name.size() + 1;
      throw EClassNotFound("Layout data: class \"" + h.ClassName + "\" not found (at byte " +
                           std::to_string(pos_) + ")");
    }
    // The child is marked loading and reading and recorded in loaded_ before anything else is
    // read, so Loaded later reaches it in read order.
    TComponent* child = factory(root);
    child->SetState(csLoading | csReading);
    child->SetName(h.Name);
    loaded_.push_back(child);
    child->SetParentComponent(parent);
    // The field is filled before the child's own properties and children are read; a name with no
    // matching field is not an error.
    if (const TPublishedInfo* info = root->Published()) {
      if (const TPublishedField* f = info->FindField(h.Name)) {
        if (!f->Assign(root, child))
          Fail("field " + f->Name + " of " + root->ClassName() + " is a " + f->ClassName + ", not a " +
               child->ClassName());
      }
    }
    ReadProperties(child, root);
    ReadChildren(child, root);
    child->ClearState(csReading);
  }
  ++pos_;
  --depth_;
}

void TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  const ObjectHeader h = ReadObjectHeader();
  if (!SameText(h.ClassName, root->ClassName()))
    Fail("the stream is for class \"" + h.ClassName + "\", not " + root->ClassName());
  root->SetState(csLoading | csReading);
  root->SetName(h.Name);
  loaded_.push_back(root);
  ReadProperties(root, root);
  ReadChildren(root, root);
  root->ClearState(csReading);
  // Trailing bytes are rejected, so the root object must end exactly at the end of the data.
  if (pos_ != data_.size())
    Fail(std::to_string(data_.size() - pos_) + " bytes after the end of the root object");
  // Reached only when the whole stream read without error; the root gets Loaded first, then the
  // children depth-first in stream order.
  for (TComponent* c : loaded_) c->Loaded();
}
