/*
 * Tests TLResourceList. Add stores a named entry with its kind upper-cased and a value joined from
 * the given pieces. Find looks entries up by exact name and returns the first match.
 * ResourceList() returns the process-wide list only between classes_unit::Initialization and
 * Finalization. A table-driven test pins when an entry's Value points straight into the caller's
 * constant bytes and when it is a joined copy held in Storage.
 */
#include "classes/resource_list.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ResourceList, AddJoinsPiecesAndUpperCasesTheKind) {
  TLResourceList list;
  // Empty pieces add nothing: "TP" + "F0" + "" + "rest" gives "TPF0rest".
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
  // Both overloads, a vector of strings and a span of views, add no entry for zero pieces. Compare
  // "only empty pieces" below, which does add an entry with an empty value.
  list.Add("MAINICON", "ICO", std::vector<std::string>{});
  list.Add("MAINICON", "ICO", std::span<const std::string_view>{});
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find("MAINICON"), nullptr);
}

// Pieces of constant data: where they lie back to back, in order, the entry
// is those bytes themselves; otherwise it is their join, as with any pieces.
TEST(ResourceList, ConstantPiecesBackToBackAreTheirOwnJoin) {
  static const char kData[] = "TPF0rest of it";
  static const char kOther[] = "elsewhere";
  const std::string_view data(kData, sizeof kData - 1);
  const struct {
    const char* name;
    std::vector<std::string_view> pieces;
    std::string value;
    bool shared;  // the entry's value lies in kData itself
  } cases[] = {
      {"in order", {data.substr(0, 2), data.substr(2, 2), data.substr(4)}, "TPF0rest of it", true},
      {"empty pieces anywhere",
       {data.substr(0, 4), "", std::string_view(kOther, 0), data.substr(4)},
       "TPF0rest of it",
       true},
      {"one piece", {data}, "TPF0rest of it", true},
      {"only empty pieces", {"", ""}, "", false},
      {"out of order", {data.substr(4), data.substr(0, 4)}, "rest of itTPF0", false},
      {"with a gap", {data.substr(0, 2), data.substr(4)}, "TPrest of it", false},
      {"the same piece twice", {data.substr(0, 4), data.substr(0, 4)}, "TPF0TPF0", false},
      {"overlapping", {data.substr(0, 4), data.substr(2, 4)}, "TPF0F0re", false},
      {"from two arrays", {data.substr(0, 4), kOther}, "TPF0elsewhere", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLResourceList list;
    list.Add("N", "formdata", c.pieces);
    ASSERT_EQ(list.Count(), 1);
    const TLResource* r = list.Find("N");
    EXPECT_EQ(r->ValueType, "FORMDATA");
    EXPECT_EQ(r->Value, c.value);
    // Shared means that Value starts at the first piece's bytes and no Storage was allocated;
    // otherwise a non-empty Value must point into the entry's own Storage. An empty unshared value
    // is checked neither way.
    if (c.shared) {
      EXPECT_EQ(r->Value.data(), c.pieces.front().data()) << "copied";
      EXPECT_EQ(r->Storage, nullptr);
    } else if (!c.value.empty()) {
      ASSERT_NE(r->Storage, nullptr);
      EXPECT_EQ(r->Value.data(), r->Storage->data());
    }
  }
}

TEST(ResourceList, FindsByNameAloneAndTakesTheFirst) {
  TLResourceList list;
  list.Add("A", "X", {"first"});
  list.Add("B", "FORMDATA", {"b"});
  list.Add("A", "Y", {"second"});
  // Adding "A" a second time does not replace the first entry: Find still returns "first".
  EXPECT_EQ(list.Find("A")->Value, "first");
  EXPECT_EQ(list.Find("B")->Value, "b");
  // Lookup is case-sensitive, so "a" does not find "A".
  EXPECT_EQ(list.Find("a"), nullptr);
  EXPECT_EQ(list.Find("C"), nullptr);
}

TEST(ResourceList, OneListPerProcessBetweenInitialisationAndFinalisation) {
  classes_unit::Initialization();
  ASSERT_NE(ResourceList(), nullptr);
  ResourceList()->Add("N", "K", {"v"});
  EXPECT_EQ(ResourceList()->Find("N")->Value, "v");
  classes_unit::Finalization();
  // After Finalization the accessor returns nullptr, so no caller may keep the pointer across it.
  EXPECT_EQ(ResourceList(), nullptr);
}

}  // namespace
