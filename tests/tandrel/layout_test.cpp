/*
 * Checks the main form's layout stream in three ways: byte for byte against a literal copy, parsed
 * into rows against the designed sizes, and built into a live form whose properties, components
 * and picture must match. The last tests register broken, truncated or missing layouts and expect
 * CreateMainForm to throw and leave Form1 null. They depend on CreateMainForm reading whatever
 * layout RegisterLayout stored last.
 */
#include <gtest/gtest.h>

#include "../common/designed_windows.h"
#include "../common/form_fixture.h"
#include "../common/layout_dump.h"
#include "../common/stream_builder.h"
#include "../common/window_checks.h"

namespace {

using V = TValueType;
using designed::kRace;
using designed::kRaceButton;

// Decimal text of an int, the form in which the expected DumpLayout rows carry numbers, so they
// can be written from the designed constants.
std::string N(int v) { return std::to_string(v); }

// The stream byte for byte, as it was designed; kept apart from the table in
// unit1 that writes it.
const char kDesignedBytes[] =
    "TPF0"
    "\x06"
    "TForm1"
    "\x05"
    "Form1"
    "\x04"
    "Left"
    "\x03\x02\x01"  // 258
    "\x06"
    "Height"
    "\x03\x69\x01"  // 361
    "\x03"
    "Top"
    "\x03\xAD\x00"  // 173
    "\x05"
    "Width"
    "\x03\x7C\x02"  // 636
    "\x07"
    "Caption"
    "\x06\x05"
    "Form1"
    "\x0C"
    "ClientHeight"
    "\x03\x69\x01"  // 361
    "\x0B"
    "ClientWidth"
    "\x03\x7C\x02"  // 636
    "\x08"
    "OnCreate"
    "\x07\x0A"
    "FormCreate"
    "\x0A"
    "LCLVersion"
    "\x06\x06"
    "0.9.29"
    "\x00"
    "\x06"
    "TImage"
    "\x06"
    "Image1"
    "\x04"
    "Left"
    "\x02\x08"
    "\x06"
    "Height"
    "\x03\x0A\x01"  // 266
    "\x03"
    "Top"
    "\x02\x08"
    "\x05"
    "Width"
    "\x03\x70\x02"  // 624
    "\x00\x00"
    "\x07"
    "TButton"
    "\x07"
    "Button1"
    "\x04"
    "Left"
    "\x02\x08"
    "\x06"
    "Height"
    "\x02\x51"  // 81
    "\x03"
    "Top"
    "\x03\x18\x01"  // 280
    "\x05"
    "Width"
    "\x03\x70\x02"  // 624
    "\x07"
    "Caption"
    "\x06\x06"
    "\xC5\xA0"
    "tart"  // "Štart"
    "\x07"
    "OnClick"
    "\x07\x0C"
    "Button1Click"
    "\x08"
    "TabOrder"
    "\x02\x00"
    "\x00\x00"
    "\x00";

// sizeof counts the literal's closing NUL, so 1 is taken off. The stream's own final zero byte is
// the explicit "\x00" before it, and it is part of the 286. Some pieces are split into separate
// literals because a hex escape swallows any hex digits that follow it.
TEST(TandrelLayout, StreamHasTheDesignedBytes) {
  // An ASSERT, so that a length mismatch stops the test before the long string comparison prints
  // its diff.
  ASSERT_EQ(sizeof kDesignedBytes - 1, 286u);
  EXPECT_EQ(unit1::LayoutData(), std::string(kDesignedBytes, sizeof kDesignedBytes - 1));
}

TEST(TandrelLayout, StreamIsTheDesignedWindow) {
  const std::string& data = unit1::LayoutData();
  EXPECT_EQ(data.size(), 286u);
  // One row per property, in stream order, tagged with its component's name and class. The value
  // type records the width each number was stored at: small values such as Image1's Left are
  // vaInt8 and larger ones vaInt16. The form's Height and Width rows carry the client sizes.
  const std::vector<LayoutRow> expected = {
      {"Form1", "TForm1", "Left", V::vaInt16, N(kRace.Left)},
      {"Form1", "TForm1", "Height", V::vaInt16, N(kRace.ClientHeight)},
      {"Form1", "TForm1", "Top", V::vaInt16, N(kRace.Top)},
      {"Form1", "TForm1", "Width", V::vaInt16, N(kRace.ClientWidth)},
      {"Form1", "TForm1", "Caption", V::vaString, "Form1"},
      {"Form1", "TForm1", "ClientHeight", V::vaInt16, N(kRace.ClientHeight)},
      {"Form1", "TForm1", "ClientWidth", V::vaInt16, N(kRace.ClientWidth)},
      {"Form1", "TForm1", "OnCreate", V::vaIdent, "FormCreate"},
      {"Form1", "TForm1", "LCLVersion", V::vaString, "0.9.29"},
      {"Image1", "TImage", "Left", V::vaInt8, N(kRace.Image.Left)},
      {"Image1", "TImage", "Height", V::vaInt16, N(kRace.Image.Height)},
      {"Image1", "TImage", "Top", V::vaInt8, N(kRace.Image.Top)},
      {"Image1", "TImage", "Width", V::vaInt16, N(kRace.Image.Width)},
      {"Button1", "TButton", "Left", V::vaInt8, N(kRaceButton.Left)},
      {"Button1", "TButton", "Height", V::vaInt8, N(kRaceButton.Height)},
      {"Button1", "TButton", "Top", V::vaInt16, N(kRaceButton.Top)},
      {"Button1", "TButton", "Width", V::vaInt16, N(kRaceButton.Width)},
      {"Button1", "TButton", "Caption", V::vaString, "\xC5\xA0tart"},
      {"Button1", "TButton", "OnClick", V::vaIdent, "Button1Click"},
      {"Button1", "TButton", "TabOrder", V::vaInt8, "0"},
  };
  // The parse must give these rows and nothing more, so an extra or reordered property also fails.
  EXPECT_EQ(DumpLayout(data), expected);
}

using TandrelForm = FormFixture;

TEST_F(TandrelForm, IsBuiltFromItsLayout) {
  CreateMainForm();
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Form1->Name(), "Form1");
  EXPECT_EQ(Form1->Caption(), "Form1");
  EXPECT_EQ(Form1->Left(), kRace.Left);
  EXPECT_EQ(Form1->Top(), kRace.Top);
  EXPECT_EQ(Form1->ClientWidth(), kRace.ClientWidth);
  EXPECT_EQ(Form1->ClientHeight(), kRace.ClientHeight);
  ASSERT_NE(Form1->Image1, nullptr);
  ASSERT_NE(Form1->Button1, nullptr);
  // Created in stream order, owned by the form, the form their parent.
  ASSERT_EQ(Form1->ComponentCount(), 2);
  EXPECT_EQ(Form1->Components(0), Form1->Image1);
  EXPECT_EQ(Form1->Components(1), Form1->Button1);
  EXPECT_EQ(Form1->Image1->Parent(), Form1);
  EXPECT_EQ(Form1->Button1->Parent(), Form1);
  EXPECT_EQ(Form1->Button1->Caption(), "\xC5\xA0tart");
  EXPECT_EQ(Form1->Button1->TabOrder(), 0);
  EXPECT_TRUE(Form1->Button1->OnClick);
  // The image's client rect and its picture both have the designed size, so the picture is drawn
  // unscaled.
  const TRect r = Form1->Image1->ClientRect();
  EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}),
            (std::vector<int>{0, 0, kRace.Image.Width, kRace.Image.Height}));
  ASSERT_NE(Form1->Image1->Picture(), nullptr);
  EXPECT_EQ(Form1->Image1->Picture()->Width(), kRace.Image.Width);
  EXPECT_EQ(Form1->Image1->Picture()->Height(), kRace.Image.Height);
}

TEST_F(TandrelForm, WindowIsAsDesigned) {
  CreateMainForm();
  // The form and each listed control are checked against their designed boxes through the widget
  // set Ws.
  ExpectDesignedWindow(*Ws, Form1, kRace, {{Form1->Image1, kRace.Image}, {Form1->Button1, kRaceButton}});
}

// Broken layout data: creating the form fails with a message naming the
// problem, and Form1 is left null.
TEST_F(TandrelForm, BrokenLayoutFailsAndLeavesForm1Null) {
  // Each case is the good stream with one byte run replaced. Every other byte stays valid, so the
  // error has to name exactly that fault.
  const std::string good = unit1::LayoutData();
  const auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    // A pattern that is not found is reported here. After that, std::string::replace with npos
    // throws out_of_range.
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // "\x0C" and "Button1Click" are separate literals because B is a hex digit: written as one,
  // \x0CB would be a single escape. The Width pattern first occurs at Image1, since the form's
  // Width has other bytes, which is why that message names Image1.
  const struct {
    const char* what;
    std::string data;
    const char* message;
  } cases[] = {
      {"unknown class", replace("\x06TImage", "\x06TImagX"), "class \"TImagX\" not found"},
      {"unknown property", replace("\x08TabOrder", "\x08TabOrdex"),
       "unknown property \"TabOrdex\" of Button1: TButton"},
      {"unpublished method",
       replace("\x0C"
               "Button1Click",
               "\x0C"
               "Button1Clack"),
       "method \"Button1Clack\" not found in TForm1"},
      {"integer given as a string", replace("\x05Width\x03\x70\x02", std::string("\x05Width\x06\x02xy", 9)),
       "property Width of Image1: TImage"},
  };
  for (const auto& c : cases) {
    // Each case replaces the registered layout before building. A build that succeeds is reported
    // as a failure, and any exception other than EReadError escapes the test.
    RegisterLayout(c.data);
    try {
      CreateMainForm();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    // Form1 must stay null even when the build failed after some components were already read.
    EXPECT_EQ(Form1, nullptr) << c.what;
  }
}

TEST_F(TandrelForm, LayoutCutShortAtAnyByteFails) {
  const std::string good = unit1::LayoutData();
  // Tries every proper prefix, from the empty string up to one byte short: 286 builds, each
  // expected to end in EReadError rather than a crash or a partial form.
  for (size_t n = 0; n < good.size(); ++n) {
    RegisterLayout(good.substr(0, n));
    EXPECT_THROW(CreateMainForm(), EReadError) << n;
    EXPECT_EQ(Form1, nullptr) << n;
  }
}

TEST_F(TandrelForm, MissingLayoutIsAnError) {
  // With no resource at all, the error is EResNotFound, not EReadError: nothing is read.
  ResourceList()->Clear();
  EXPECT_THROW(CreateMainForm(), EResNotFound);
  EXPECT_EQ(Form1, nullptr);
}

}  // namespace
