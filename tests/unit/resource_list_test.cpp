#include <gtest/gtest.h>

#include "classes/resource_list.h"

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

}  // namespace
