// The application object: its title, and the icon it takes at Initialize.
#include <gtest/gtest.h>

#include "classes/exceptions.h"
#include "controls/graphics.h"
#include "controls_fixture.h"
#include "icon_data.h"

namespace {

std::string MainIcon() {
  std::string ico;
  for (const std::string_view piece : resources::MainIconPieces()) ico += piece;
  return ico;
}

using ApplicationObject = ControlsFixture;

TEST_F(ApplicationObject, TitleIsTheExecutableNameWithoutDirectoryOrExtension) {
  EXPECT_EQ(Application->Title(), "controls_tests");
}

// The icon is what the list holds under "MAINICON" when Initialize runs:
// an entry added later is not the application's icon.
TEST_F(ApplicationObject, InitializeTakesTheIconTheListHoldsThen) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "registered before Initialize" : "registered after Initialize");
    TearDown();
    SetUp();
    if (before) ResourceList()->Add("MAINICON", "ICO", resources::MainIconPieces());
    Initialize();
    if (!before) ResourceList()->Add("MAINICON", "ICO", resources::MainIconPieces());
    if (before) {
      ASSERT_EQ(Ws->ApplicationIcons.size(), 1u);
      EXPECT_TRUE(Ws->ApplicationIcons[0] == MainIcon())
          << "an icon file of " << Ws->ApplicationIcons[0].size() << " bytes";
      EXPECT_EQ(Application->Icon().Count(), 6);
    } else {
      EXPECT_TRUE(Ws->ApplicationIcons.empty());
      EXPECT_TRUE(Application->Icon().Empty());
    }
  }
}

TEST_F(ApplicationObject, IconTakesOnlyIconKindsFromTheList) {
  const std::string ico = std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0');
  ResourceList()->Add("A", "ico", {ico});
  ResourceList()->Add("B", "ICON", {ico});
  ResourceList()->Add("C", "PNG", {ico});
  ResourceList()->Add("D", "ICO", {"not an icon"});
  TIcon icon;
  EXPECT_NO_THROW(icon.LoadFromResource("A"));
  EXPECT_EQ(icon.Count(), 1);
  EXPECT_NO_THROW(icon.LoadFromResource("B"));
  EXPECT_THROW(icon.LoadFromResource("C"), EInvalidGraphic);
  EXPECT_THROW(icon.LoadFromResource("D"), EInvalidGraphic);
  EXPECT_THROW(icon.LoadFromResource("E"), EResNotFound);
}

// The icon keeps the bytes it was loaded from: an entry's own, shared with
// the list and still there once the list lets go of them, or its own copy of
// bytes handed to it.
TEST_F(ApplicationObject, IconKeepsItsBytesAfterTheirSourceGoes) {
  const std::string file = MainIcon();
  std::vector<std::string> pieces;
  for (size_t at = 0; at < file.size(); at += 1000) pieces.push_back(file.substr(at, 1000));
  ResourceList()->Add("MAINICON", "ICO", pieces);
  TIcon fromEntry;
  fromEntry.LoadFromResource("MAINICON");
  EXPECT_EQ(fromEntry.Data().data(), ResourceList()->Find("MAINICON")->Value.data()) << "a copy of the entry";
  ResourceList()->Clear();

  TIcon fromBytes;
  {
    std::string bytes = file;
    fromBytes.LoadFromBytes(bytes);
    bytes.assign(bytes.size(), 'x');
  }
  for (const TIcon* icon : {&fromEntry, &fromBytes}) {
    EXPECT_EQ(icon->Count(), 6);
    EXPECT_TRUE(icon->Data() == file) << "an icon file of " << icon->Data().size() << " bytes";
  }
}

}  // namespace
