// The application manifest: its bytes and, read as XML, its content in
// document order.
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_files.h"

namespace resource_tests {
namespace {

// One thing the document says, in order: an element opening (attribute
// "<element>"), one of its attributes, or non-blank text.
struct Item {
  std::string path;  // elements from the root, joined by '/'; "?xml" for the declaration
  std::string attribute;
  std::string value;
  bool operator==(const Item&) const = default;
};

// Lets gtest print an Item as `path [attribute] "value"` when the vector comparison in the order
// test fails.
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << i.path << " [" << i.attribute << "] \"" << i.value << "\"";
}

// Just enough XML for a manifest: declaration, elements, attributes, text,
// comments and the five predefined entities. Throws on anything malformed.
class XmlReader {
 public:
  // The member is a const std::string, so the reader keeps its own copy of the text for the whole
  // parse.
  explicit XmlReader(const std::string& text) : s_(text) {}

  // Returns every Item found, in document order: declaration attributes, then for each element its
  // "<element>" marker, its attributes, and any text inside it.
  std::vector<Item> Read() {
    // The declaration must begin at byte 0, so leading blanks or a byte order mark throw here.
    if (s_.compare(0, 5, "<?xml") != 0) throw std::runtime_error("no XML declaration at the start");
    at_ = 5;
    Attributes("?xml", "?>");
    std::vector<std::string> open;
    bool had_root = false;
    while (at_ < s_.size()) {
      // Comments produce no Item; Expect leaves at_ just past "-->".
      if (s_.compare(at_, 4, "<!--") == 0) {
        at_ = Expect("-->", at_ + 4);
      } else if (s_.compare(at_, 2, "</") == 0) {
        // Expect returns the index just past '>', so the name is the part between "</" and '>'.
        // For "</ab>" at 0, end is 5 and the name is substr(2, 2), "ab". A blank before '>' stays
        // in the name and fails the match below.
        const size_t end = Expect(">", at_ + 2);
        const std::string name = s_.substr(at_ + 2, end - at_ - 3);
        if (open.empty() || open.back() != name) throw std::runtime_error("unexpected </" + name + ">");
        open.pop_back();
        at_ = end;
      } else if (s_[at_] == '<') {
        // With nothing open, a tag after the first root means a second root, for example
        // "<a/><b/>".
        if (open.empty() && had_root) throw std::runtime_error("a second root element");
        ++at_;
        const std::string name = Name();
        open.push_back(name);
        had_root = true;
        const std::string path = Path(open);
        items_.push_back({path, "<element>", ""});
        // A self-closing element is popped at once, so it never becomes the parent of what
        // follows.
        if (Attributes(path, "/>", ">") == "/>") open.pop_back();
      } else {
        // Text runs to the next '<', or to the end of input if there is none.
        const size_t end = s_.find('<', at_);
        const std::string text =
            Decode(s_.substr(at_, end == std::string::npos ? std::string::npos : end - at_));
        // Blank-only runs, such as the line breaks between tags, are dropped. Only non-blank text
        // must lie inside the root.
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
          if (open.empty()) throw std::runtime_error("text outside the root element");
          items_.push_back({Path(open), "text", text});
        }
        at_ = end == std::string::npos ? s_.size() : end;
      }
    }
    if (!open.empty()) throw std::runtime_error("<" + open.back() + "> is never closed");
    if (!had_root) throw std::runtime_error("no root element");
    return items_;
  }

 private:
  // Joins the open element names, for example {"assembly", "trustInfo"} gives
  // "assembly/trustInfo".
  static std::string Path(const std::vector<std::string>& open) {
    std::string path;
    for (const std::string& e : open) path += (path.empty() ? "" : "/") + e;
    return path;
  }

  // Searches from `from` and returns the index just after the match, ready to become the new
  // cursor.
  size_t Expect(const std::string& what, size_t from) const {
    const size_t at = s_.find(what, from);
    if (at == std::string::npos) throw std::runtime_error("missing " + what);
    return at + what.size();
  }

  void SkipBlanks() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }

  // Reads a name at the cursor. Letters, digits and ':', '_', '-' and '.' are accepted. A blank
  // right after '<' leaves the name empty and throws.
  std::string Name() {
    const size_t start = at_;
    while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == ':' ||
                               s_[at_] == '_' || s_[at_] == '-' || s_[at_] == '.'))
      ++at_;
    if (at_ == start) throw std::runtime_error("a name expected at byte " + std::to_string(start));
    return s_.substr(start, at_ - start);
  }

  // Reads attributes up to one of the closers; returns the closer found.
  std::string Attributes(const std::string& path, const std::string& closer, const std::string& other = "") {
    // Each pass either finds a closer and returns, or reads one name="value" pair and records it
    // under `path`.
    for (;;) {
      SkipBlanks();
      // `closer` is tried before `other`, so "/>" wins over ">" for elements. An empty `other`, as
      // for the declaration, is skipped.
      for (const std::string& c : {closer, other}) {
        if (!c.empty() && s_.compare(at_, c.size(), c) == 0) {
          at_ += c.size();
          return c;
        }
      }
      const std::string name = Name();
      SkipBlanks();
      if (at_ >= s_.size() || s_[at_] != '=') throw std::runtime_error("'=' expected after " + name);
      ++at_;
      SkipBlanks();
      if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) throw std::runtime_error("quote expected");
      // The value ends at the next quote of the same kind it opened with, so 'a"b' is a valid
      // value.
      const size_t end = s_.find(s_[at_], at_ + 1);
      if (end == std::string::npos) throw std::runtime_error("unterminated value of " + name);
      items_.push_back({path, name, Decode(s_.substr(at_ + 1, end - at_ - 1))});
      at_ = end + 1;
    }
  }

  // Only the five named entities are decoded. Any other '&' sequence throws, numeric references
  // included.
  static std::string Decode(const std::string& raw) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < raw.size();) {
      if (raw[i] != '&') {
        out += raw[i++];
        continue;
      }
      bool known = false;
      for (const auto& [name, c] : kEntities) {
        if (raw.compare(i, std::char_traits<char>::length(name), name) == 0) {
          out += c;
          i += std::char_traits<char>::length(name);
          known = true;
          break;
        }
      }
      if (!known) throw std::runtime_error("unknown entity in " + raw);
    }
    return out;
  }

  const std::string s_;
  size_t at_ = 0;
  // Shared by Read and Attributes, which push Items in the order their text appears.
  std::vector<Item> items_;
};

// Checks byte structure only. A lead byte 110xxxxx takes 1 continuation byte, 1110xxxx takes 2,
// and 11110xxx takes 3; each continuation byte must be 10xxxxxx. For "é" (C3 A9), C3>>5 is 6, so
// one byte follows, and A9>>6 is 2.
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Throws out both an invalid lead byte and a sequence cut short by the end of the string.
    if (follow < 0 || s.size() - i <= static_cast<size_t>(follow)) return false;
    for (int k = 1; k <= follow; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += 1 + follow;
  }
  return true;
}

// The function-local static reads the file once, on first use, and every test shares the same
// bytes.
const std::string& Manifest() {
  static const std::string bytes = ReadFile(MANIFEST_PATH);
  return bytes;
}

TEST(Manifest, IsUtf8WithoutByteOrderMark) {
  const std::string& m = Manifest();
  // The exact size catches any added or dropped byte, even one the XML comparison would ignore,
  // such as blanks.
  EXPECT_EQ(m.size(), 791u);
  EXPECT_NE(m.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(m.substr(0, 5), "<?xml");
  EXPECT_TRUE(IsUtf8(m));
}

TEST(Manifest, SaysExactlyThisInDocumentOrder) {
  const std::string root = "assembly";
  const std::string own = root + "/assemblyIdentity";
  const std::string controls = root + "/dependency/dependentAssembly/assemblyIdentity";
  const std::string trust = root + "/trustInfo";
  const std::string level = trust + "/security/requestedPrivileges/requestedExecutionLevel";
  const std::vector<Item> expected = {
      {"?xml", "version", "1.0"},
      {"?xml", "encoding", "UTF-8"},
      {"?xml", "standalone", "yes"},
      {root, "<element>", ""},
      {root, "xmlns", "urn:schemas-microsoft-com:asm.v1"},
      {root, "manifestVersion", "1.0"},
      {own, "<element>", ""},
      {own, "version", "1.0.0.0"},
      {own, "processorArchitecture", "*"},
      {own, "name", "CompanyName.ProductName.YourApp"},
      {own, "type", "win32"},
      {root + "/description", "<element>", ""},
      {root + "/description", "text", "Your application description here."},
      {root + "/dependency", "<element>", ""},
      {root + "/dependency/dependentAssembly", "<element>", ""},
      {controls, "<element>", ""},
      {controls, "type", "win32"},
      {controls, "name", "Microsoft.Windows.Common-Controls"},
      {controls, "version", "6.0.0.0"},
      {controls, "processorArchitecture", "*"},
      {controls, "publicKeyToken", "6595b64144ccf1df"},
      {controls, "language", "*"},
      {trust, "<element>", ""},
      {trust, "xmlns", "urn:schemas-microsoft-com:asm.v3"},
      {trust + "/security", "<element>", ""},
      {trust + "/security/requestedPrivileges", "<element>", ""},
      {level, "<element>", ""},
      {level, "level", "asInvoker"},
      {level, "uiAccess", "false"},
  };
  std::vector<Item> actual;
  // If parsing throws, the assertion ends the test before the comparison runs.
  ASSERT_NO_THROW(actual = XmlReader(Manifest()).Read());
  EXPECT_EQ(actual, expected);
}

TEST(ManifestReader, RejectsMalformedDocuments) {
  const struct {
    const char* why;
    const char* text;
  } cases[] = {
      {"no declaration", "<a/>"},
      {"unclosed element", "<?xml version=\"1.0\"?><a><b></a>"},
      {"never closed", "<?xml version=\"1.0\"?><a>"},
      {"unquoted value", "<?xml version=\"1.0\"?><a b=c/>"},
      {"two roots", "<?xml version=\"1.0\"?><a/><b/>"},
      {"unknown entity", "<?xml version=\"1.0\"?><a>&nbsp;</a>"},
  };
  // Each text must throw runtime_error; `why` is streamed as the failure message to name the
  // failing case.
  for (const auto& c : cases) EXPECT_THROW(XmlReader(c.text).Read(), std::runtime_error) << c.why;
}

}  // namespace
}  // namespace resource_tests
