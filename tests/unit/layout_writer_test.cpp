/*
 * Checks that layout::Write, given a constexpr table of TLine entries and a buffer length from
 * layout::StreamSize, builds the expected stream at compile time. One test reads the output back
 * through DumpLayout and checks the value type chosen for each integer. The other compares raw
 * bytes with streams assembled by StreamBuilder, which pins the order in which objects, property
 * lists and child lists are closed.
 */
#include "classes/layout_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "../common/layout_dump.h"
#include "../common/stream_builder.h"

namespace {

using enum layout::TKind;
using V = TValueType;

// Copies all N bytes of the array, so a StreamSize that is too large shows up as extra bytes in
// the comparison.
template <std::size_t N>
std::string AsString(const std::array<char, N>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Either side of each boundary of the integer forms.
constexpr layout::TLine kIntegers[] = {
    {"Form1", Root, "TForm1"},
    {"zero", Integer, 0},
    {"int8 top", Integer, 127},
    {"int16 low", Integer, 128},
    {"int8 bottom", Integer, -128},
    {"int16 high", Integer, -129},
    {"byte top", Integer, 255},
    {"int16 top", Integer, 32767},
    {"int32 low", Integer, 32768},
    {"int16 bottom", Integer, -32768},
    {"int32 high", Integer, -32769},
    {"int32 top", Integer, 2147483647},
    {"int32 bottom", Integer, -2147483648LL},
};

TEST(LayoutWriter, IntegersTakeTheSmallestFormThatHoldsThem) {
  // constexpr makes Write run at compile time, and StreamSize supplies the array length as the
  // template argument.
  constexpr auto stream = layout::Write<layout::StreamSize(kIntegers)>(kIntegers);
  const auto row = [](const char* name, V type, const char* value) {
    return LayoutRow{"Form1", "TForm1", name, type, value};
  };
  // 255 gets vaInt16, not vaInt8: the rows show that the 8-bit form is signed and holds only -128
  // to 127, so 128 and 255 both move up a size.
  const std::vector<LayoutRow> expected = {
      row("zero", V::vaInt8, "0"),
      row("int8 top", V::vaInt8, "127"),
      row("int16 low", V::vaInt16, "128"),
      row("int8 bottom", V::vaInt8, "-128"),
      row("int16 high", V::vaInt16, "-129"),
      row("byte top", V::vaInt16, "255"),
      row("int16 top", V::vaInt16, "32767"),
      row("int32 low", V::vaInt32, "32768"),
      row("int16 bottom", V::vaInt16, "-32768"),
      row("int32 high", V::vaInt32, "-32769"),
      row("int32 top", V::vaInt32, "2147483647"),
      row("int32 bottom", V::vaInt32, "-2147483648"),
  };
  EXPECT_EQ(DumpLayout(AsString(stream)), expected);
}

// A root alone closes its properties and its (empty) children; booleans are
// their value type alone.
constexpr layout::TLine kRootOnly[] = {
    {"Form1", Root, "TForm1"},
    {"Visible", Boolean, true},
    {"Enabled", Boolean, false},
};

// Each child closes the one before it; the last closes the root's children.
constexpr layout::TLine kThreeChildren[] = {
    {"Form1", Root, "TForm1"},
    {"Image1", Child, "TImage"},
    {"Button1", Child, "TButton"},
    {"Caption", String, "Štart"},
    {"OnClick", Identifier, "Button1Click"},
    {"Timer1", Child, "TTimer"},
};

TEST(LayoutWriter, ObjectsAndTheirListsAreClosedInStreamOrder) {
  StreamBuilder rootOnly;
  // This chain is the byte-for-byte reference, and Write must match it exactly, including the two
  // trailing Ends.
  rootOnly.Signature().Object("TForm1", "Form1").Bool("Visible", true).Bool("Enabled", false).End().End();
  EXPECT_EQ(AsString(layout::Write<layout::StreamSize(kRootOnly)>(kRootOnly)), rootOnly.Data());

  StreamBuilder children;
  // Form1's property list closes at once because the table gives the root no properties; its child
  // list stays open until the final End.
  children.Signature().Object("TForm1", "Form1").End();
  children.Object("TImage", "Image1").End().End();
  // Each child is followed by two Ends: one for its properties and one for its empty child list.
  children.Object("TButton", "Button1")
      .Str("Caption", "\xC5\xA0tart")
      .Ident("OnClick", "Button1Click")
      .End()
      .End();
  children.Object("TTimer", "Timer1").End().End();
  // This last End closes Form1's child list after Timer1.
  children.End();
  EXPECT_EQ(AsString(layout::Write<layout::StreamSize(kThreeChildren)>(kThreeChildren)), children.Data());
}

}  // namespace
