/*
 * Checks the main window's layout three ways. The raw stream from unit1::LayoutData is compared
 * with a byte array. The same stream, parsed by DumpLayout, is compared with rows built from the
 * designed sizes in designed_windows. The form that CreateMainForm builds is checked for those
 * sizes and for its component order. The stream order is Form1's own properties, then Button1,
 * Image1, Button2, Button3 and Timer1, and each expected table follows that order.
 */
#include <gtest/gtest.h>

#include "../common/designed_windows.h"
#include "../common/form_fixture.h"
#include "../common/layout_dump.h"
#include "../common/window_checks.h"

namespace {

using V = TValueType;
using designed::kGarden;
using designed::kGardenButtons;

// Gives the decimal text that the expected rows hold for integer values, so they can be built from
// the designed numbers rather than written out.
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
    "\x03\x2E\x01"  // 302
    "\x06"
    "Height"
    "\x03\x75\x02"  // 629
    "\x03"
    "Top"
    "\x03\xBE\x00"  // 190
    "\x05"
    "Width"
    "\x03\xDB\x02"  // 731
    "\x07"
    "Caption"
    "\x06\x05"
    "Form1"
    "\x0C"
    "ClientHeight"
    "\x03\x75\x02"  // 629
    "\x0B"
    "ClientWidth"
    "\x03\xDB\x02"  // 731
    "\x08"
    "OnCreate"
    "\x07\x0A"
    "FormCreate"
    "\x0A"
    "LCLVersion"
    "\x06\x06"
    "0.9.29"
    "\x00"
    "\x07"
    "TButton"
    "\x07"
    "Button1"
    "\x04"
    "Left"
    "\x03\x80\x02"  // 640
    "\x06"
    "Height"
    "\x02\x19"  // 25
    "\x03"
    "Top"
    "\x02\x18"  // 24
    "\x05"
    "Width"
    "\x02\x4B"  // 75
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
    "\x06"
    "TImage"
    "\x06"
    "Image1"
    "\x04"
    "Left"
    "\x02\x11"  // 17
    "\x06"
    "Height"
    "\x03\x50\x02"  // 592
    "\x03"
    "Top"
    "\x02\x10"  // 16
    "\x05"
    "Width"
    "\x03\x5F\x02"  // 607
    "\x00\x00"
    "\x07"
    "TButton"
    "\x07"
    "Button2"
    "\x04"
    "Left"
    "\x03\x80\x02"
    "\x06"
    "Height"
    "\x02\x19"
    "\x03"
    "Top"
    "\x02\x40"  // 64
    "\x05"
    "Width"
    "\x02\x4B"
    "\x07"
    "Caption"
    "\x06\x04"
    "Stop"
    "\x07"
    "OnClick"
    "\x07\x0C"
    "Button2Click"
    "\x08"
    "TabOrder"
    "\x02\x01"
    "\x00\x00"
    "\x07"
    "TButton"
    "\x07"
    "Button3"
    "\x04"
    "Left"
    "\x03\x80\x02"
    "\x06"
    "Height"
    "\x02\x19"
    "\x03"
    "Top"
    "\x02\x68"  // 104
    "\x05"
    "Width"
    "\x02\x4B"
    "\x07"
    "Caption"
    "\x06\x05"
    "Reset"
    "\x07"
    "OnClick"
    "\x07\x0C"
    "Button3Click"
    "\x08"
    "TabOrder"
    "\x02\x02"
    "\x00\x00"
    "\x06"
    "TTimer"
    "\x06"
    "Timer1"
    "\x07"
    "Enabled"
    "\x08"
    "\x08"
    "Interval"
    "\x02\x64"  // 100
    "\x07"
    "OnTimer"
    "\x07\x0B"
    "Timer1Timer"
    "\x04"
    "left"
    "\x02\x4C"  // 76
    "\x03"
    "top"
    "\x02\x48"  // 72
    "\x00\x00"
    "\x00";

// The array's final "\x00" is part of the stream, while sizeof also counts the literal's own
// terminating zero, hence the minus one: 548 bytes of data.
TEST(OmviraLayout, StreamHasTheDesignedBytes) {
  // A miscounted escape shows up here as a wrong length, before the byte comparison.
  ASSERT_EQ(sizeof kDesignedBytes - 1, 548u);
  // The length is passed explicitly because the data holds zero bytes, at which a plain C-string
  // constructor would stop.
  EXPECT_EQ(unit1::LayoutData(), std::string(kDesignedBytes, sizeof kDesignedBytes - 1));
}

// A failure here names the component and property. Each row holds the component name, its class,
// the property, the value type and the value as text.
TEST(OmviraLayout, StreamIsTheDesignedWindow) {
  const std::string& data = unit1::LayoutData();
  EXPECT_EQ(data.size(), 548u);
  // Form1's Height and Width rows use ClientHeight and ClientWidth, since the stream writes the
  // same numbers for both pairs: 629 and 731.
  std::vector<LayoutRow> expected = {
      {"Form1", "TForm1", "Left", V::vaInt16, N(kGarden.Left)},
      {"Form1", "TForm1", "Height", V::vaInt16, N(kGarden.ClientHeight)},
      {"Form1", "TForm1", "Top", V::vaInt16, N(kGarden.Top)},
      {"Form1", "TForm1", "Width", V::vaInt16, N(kGarden.ClientWidth)},
      {"Form1", "TForm1", "Caption", V::vaString, "Form1"},
      {"Form1", "TForm1", "ClientHeight", V::vaInt16, N(kGarden.ClientHeight)},
      {"Form1", "TForm1", "ClientWidth", V::vaInt16, N(kGarden.ClientWidth)},
      {"Form1", "TForm1", "OnCreate", V::vaIdent, "FormCreate"},
      {"Form1", "TForm1", "LCLVersion", V::vaString, "0.9.29"},
  };
  // Appends the seven rows each button has, in stream order, taking its box from kGardenButtons by
  // index. Left is vaInt16 and Height and Width are vaInt8 because 640 is written in two bytes and
  // 25 and 75 in one. All three tops (24, 64, 104) are passed as vaInt8.
  const auto button = [&](const char* name, int index, V topType, const char* caption, const char* tab) {
    const designed::Box& box = kGardenButtons[index];
    const std::vector<LayoutRow> rows = {
        {name, "TButton", "Left", V::vaInt16, N(box.Left)},
        {name, "TButton", "Height", V::vaInt8, N(box.Height)},
        {name, "TButton", "Top", topType, N(box.Top)},
        {name, "TButton", "Width", V::vaInt8, N(box.Width)},
        {name, "TButton", "Caption", V::vaString, caption},
        {name, "TButton", "OnClick", V::vaIdent, std::string(name) + "Click"},
        {name, "TButton", "TabOrder", V::vaInt8, tab},
    };
    expected.insert(expected.end(), rows.begin(), rows.end());
  };
  // Button1 is appended before Image1 because the stream writes it first. Its caption bytes are
  // the same as in the byte array.
  button("Button1", 0, V::vaInt8, "\xC5\xA0tart", "0");
  expected.insert(expected.end(), {
                                      {"Image1", "TImage", "Left", V::vaInt8, N(kGarden.Image.Left)},
                                      {"Image1", "TImage", "Height", V::vaInt16, N(kGarden.Image.Height)},
                                      {"Image1", "TImage", "Top", V::vaInt8, N(kGarden.Image.Top)},
                                      {"Image1", "TImage", "Width", V::vaInt16, N(kGarden.Image.Width)},
                                  });
  button("Button2", 1, V::vaInt8, "Stop", "1");
  button("Button3", 2, V::vaInt8, "Reset", "2");
  // Timer1 is last. Enabled has empty value text because vaFalse carries the value in its type
  // alone. The lower-case left and top are spelled as the stream writes them.
  expected.insert(expected.end(), {
                                      {"Timer1", "TTimer", "Enabled", V::vaFalse, ""},
                                      {"Timer1", "TTimer", "Interval", V::vaInt8, "100"},
                                      {"Timer1", "TTimer", "OnTimer", V::vaIdent, "Timer1Timer"},
                                      {"Timer1", "TTimer", "left", V::vaInt8, "76"},
                                      {"Timer1", "TTimer", "top", V::vaInt8, "72"},
                                  });
  EXPECT_EQ(DumpLayout(data), expected);
}

using OmviraForm = FormFixture;

// Reading the layout creates the five components in stream order, so Components(i) is checked
// against that order rather than against declaration order.
TEST_F(OmviraForm, IsBuiltFromItsLayout) {
  CreateMainForm();
  ASSERT_NE(Form1, nullptr);
  ASSERT_EQ(Form1->ComponentCount(), 5);
  const std::vector<TComponent*> order = {Form1->Button1, Form1->Image1, Form1->Button2, Form1->Button3,
                                          Form1->Timer1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Form1->Components(i), order[static_cast<size_t>(i)]) << i;
  const struct {
    TButton* button;
    const char* caption;
    // tab doubles as the index into kGardenButtons, because the tab orders 0, 1 and 2 follow the
    // button numbers.
    int tab;
  } buttons[] = {
      {Form1->Button1, "\xC5\xA0tart", 0}, {Form1->Button2, "Stop", 1}, {Form1->Button3, "Reset", 2}};
  for (const auto& b : buttons) {
    const designed::Box& box = kGardenButtons[b.tab];
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->Left(), box.Left);
    EXPECT_EQ(b.button->Top(), box.Top);
    EXPECT_EQ(b.button->Width(), box.Width);
    EXPECT_EQ(b.button->Height(), box.Height);
    EXPECT_EQ(b.button->TabOrder(), b.tab);
    EXPECT_EQ(b.button->Parent(), Form1);
  }
  EXPECT_EQ(Form1->Image1->Left(), kGarden.Image.Left);
  EXPECT_EQ(Form1->Image1->Top(), kGarden.Image.Top);
  // The stream sets Enabled to false, so creating the form must leave the timer off, and no system
  // timer may be requested.
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Form1->Timer1->Interval(), 100u);
  EXPECT_TRUE(Form1->Timer1->OnTimer);
  EXPECT_EQ(Form1->Timer1->DesignLeft(), 76);
  EXPECT_EQ(Form1->Timer1->DesignTop(), 72);
  EXPECT_EQ(Ws->TimerStarts, 0) << "reading the layout starts no timer";
}

// Compares the shown window and each control's rectangle with the designed boxes. The timer has no
// window, so it is not listed.
TEST_F(OmviraForm, WindowIsAsDesigned) {
  CreateMainForm();
  ExpectDesignedWindow(*Ws, Form1, kGarden,
                       {{Form1->Image1, kGarden.Image},
                        {Form1->Button1, kGardenButtons[0]},
                        {Form1->Button2, kGardenButtons[1]},
                        {Form1->Button3, kGardenButtons[2]}});
}

}  // namespace
