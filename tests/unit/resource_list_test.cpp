#include <gtest/gtest.h>

#include "classes/exceptions.h"
#include "classes/resource_list.h"
#include "controls/graphics.h"
#include "rtl/exe_name.h"

namespace {

TEST(ResourceList, AddJoinsPiecesAndUpperCasesTheKind) {
  TLResourceList list;
  list.Add("TForm1", "formdata", {"TP", "F0", "", "rest"});
  ASSERT_EQ(list.Count(), 1);
  const TLResource* r = list.Find("TForm1");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name, "TForm1");
  EXPECT_EQ(r->ValueType, "FORMDATA");
  EXPECT_EQ(r->Value, "TPF0rest");
}

TEST(ResourceList, EmptyListOfPiecesAddsNothing) {
  TLResourceList list;
  list.Add("MAINICON", "ICO", {});
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find("MAINICON"), nullptr);
}

TEST(ResourceList, FindsByNameAloneAndTakesTheFirst) {
  TLResourceList list;
  list.Add("A", "X", {"first"});
  list.Add("B", "FORMDATA", {"b"});
  list.Add("A", "Y", {"second"});
  EXPECT_EQ(list.Find("A")->Value, "first");
  EXPECT_EQ(list.Find("B")->Value, "b");
  EXPECT_EQ(list.Find("a"), nullptr);
  EXPECT_EQ(list.Find("C"), nullptr);
}

TEST(ResourceList, OneListPerProcessBetweenInitialisationAndFinalisation) {
  classes_unit::Initialization();
  ASSERT_NE(ResourceList(), nullptr);
  ResourceList()->Add("N", "K", {"v"});
  EXPECT_EQ(ResourceList()->Find("N")->Value, "v");
  classes_unit::Finalization();
  EXPECT_EQ(ResourceList(), nullptr);
}

TEST(Icon, TakesOnlyIconKindsFromTheList) {
  classes_unit::Initialization();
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
  classes_unit::Finalization();
}

TEST(ApplicationTitle, IsTheExecutableNameWithoutDirectoryOrExtension) {
  EXPECT_EQ(rtl::ExecutableTitle(), "unit_tests");
}

}  // namespace
