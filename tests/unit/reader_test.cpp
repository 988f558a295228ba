/*
 * Exercises TReader on streams built with StreamBuilder or written out byte by byte. The test
 * component classes record what the reader did to them. TProbeChild accepts two properties and one
 * event and notes when Loaded runs. TProbeRoot publishes two fields and one method, which the
 * reader uses to bind children and event handlers. The tests cover a full root read, every single
 * value type, sets, lists and collections, the error message for each malformed or cut-short
 * stream, and an error rather than a crash on very deep nesting.
 */
#include "classes/reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../common/stream_builder.h"
#include "classes/class_registry.h"
#include "classes/component.h"
#include "classes/exceptions.h"
#include "classes/published.h"
#include "classes/value.h"

namespace {

// Each setter accepts only a value of the matching kind. A known name with the wrong kind falls
// through to the base class, and the wrong-kind case below expects the reader to report it as an
// unknown property.
class TProbeChild : public TComponent {
 public:
  using TComponent::TComponent;
  static const char* StaticClassName() { return "TProbeChild"; }
  const char* ClassName() const override { return StaticClassName(); }
  // Returns true only when the name matches case-insensitively and the value has the right kind;
  // anything else is left to TComponent.
  bool SetPropertyValue(const std::string& name, const TValue& v) override {
    if (SameText(name, "Number") && v.IsInteger()) {
      Number = v.Int;
      return true;
    }
    if (SameText(name, "Label") && v.IsString()) {
      Label = v.Text;
      return true;
    }
    return TComponent::SetPropertyValue(name, v);
  }
  // Only OnPing gives the reader a slot to assign a method to; every other name gets nullptr.
  TNotifyEvent* EventByName(const std::string& name) override {
    return SameText(name, "OnPing") ? &OnPing : nullptr;
  }
  // Records the owner's component count when Loaded runs, so a test can tell whether Loaded came
  // before or after all siblings were created.
  void Loaded() override {
    TComponent::Loaded();
    ++loadedCalls;
    siblingsAtLoad = Owner() ? Owner()->ComponentCount() : 0;
  }
  std::int64_t Number = 0;
  std::string Label;
  TNotifyEvent OnPing;
  int loadedCalls = 0;
  int siblingsAtLoad = 0;
};

class TOtherChild : public TProbeChild {
 public:
  using TProbeChild::TProbeChild;
  static const char* StaticClassName() { return "TOtherChild"; }
  const char* ClassName() const override { return StaticClassName(); }
};

// Root component: Published lists Child1 and Other1 as fields the reader fills when a child with
// that name appears, and DoIt as the method an Ident event value can name.
class TProbeRoot : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TProbeRoot"; }
  TProbeChild* Child1 = nullptr;
  TOtherChild* Other1 = nullptr;
  int pings = 0;
  void DoIt(TObject*) { ++pings; }
  // The info is a function-local static, built once and shared by every TProbeRoot.
  const TPublishedInfo* Published() const override {
    using P = ::Published<TProbeRoot>;
    static const TPublishedInfo info{
        "TProbeRoot",
        "Probe",
        {P::Field("Child1", &TProbeRoot::Child1), P::Field("Other1", &TProbeRoot::Other1)},
        {P::Method("DoIt", &TProbeRoot::DoIt)}};
    return &info;
  }
};

class ReaderTest : public ::testing::Test {
 protected:
  // Registering the classes lets the reader create both child classes from their class names; this
  // runs once for the whole suite.
  static void SetUpTestSuite() {
    RegisterComponentClass<TProbeChild>();
    RegisterComponentClass<TOtherChild>();
  }

  // A well-formed stream: root Root with no properties, one TProbeChild named Child1 with an
  // integer, a string and an event, then the End that closes the root's children.
  static StreamBuilder GoodStream() {
    StreamBuilder b;
    b.Signature().Object("TProbeRoot", "Root").End();
    b.Object("TProbeChild", "Child1")
        .Int("Number", -300)
        .Str("Label", "\xC5\xA0tart")
        .Ident("OnPing", "DoIt")
        .End()
        .End();
    b.End();
    return b;
  }

  // The message of the EReadError that reading data raises; fails the test if none.
  static std::string ReadError(const std::string& data) {
    // A fresh root for each call, so cases do not share any state.
    TProbeRoot root(nullptr);
    try {
      TReader(data).ReadRootComponent(&root);
    } catch (const EReadError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error";
    return {};
  }
};

TEST_F(ReaderTest, ReadsComponentsPropertiesFieldsAndEvents) {
  const std::string data = GoodStream().Data();
  TProbeRoot root(nullptr);
  TReader(data).ReadRootComponent(&root);
  EXPECT_EQ(root.Name(), "Root");
  ASSERT_NE(root.Child1, nullptr);
  EXPECT_EQ(root.Child1->Owner(), &root);
  EXPECT_EQ(root.Child1->Name(), "Child1");
  EXPECT_EQ(root.Child1->Number, -300);
  EXPECT_EQ(root.Child1->Label, "\xC5\xA0tart");
  ASSERT_TRUE(root.Child1->OnPing);
  // Calling the event must reach DoIt on the root, which shows that the Ident "DoIt" was bound to
  // the root's published method.
  root.Child1->OnPing(root.Child1);
  EXPECT_EQ(root.pings, 1);
  // Loaded comes after the whole stream, once, with loading state cleared.
  EXPECT_EQ(root.Child1->loadedCalls, 1);
  EXPECT_EQ(root.Child1->ComponentState() & csLoading, 0u);
}

TEST_F(ReaderTest, LoadedRunsAfterEveryComponentIsCreated) {
  StreamBuilder b;
  b.Signature().Object("TProbeRoot", "Root").End();
  b.Object("TProbeChild", "A").End().End();
  b.Object("TProbeChild", "B").End().End();
  b.End();
  TProbeRoot root(nullptr);
  TReader(b.Data()).ReadRootComponent(&root);
  ASSERT_EQ(root.ComponentCount(), 2);
  // Both children see a count of 2, so Loaded for A waited until B had been created as well.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(static_cast<TProbeChild*>(root.Components(i))->siblingsAtLoad, 2);
}

TEST_F(ReaderTest, ObjectFlagsAndChildPositionAreSkipped) {
  StreamBuilder b;
  b.Signature().Object("TProbeRoot", "Root").End();
  // If the reader did not step over these three bytes, it would read the class and name from the
  // wrong place and Child1 would stay null.
  b.Byte(0xF2).Byte(2).Byte(0);  // flags with a child position 0
  b.Object("TProbeChild", "Child1").Int("Number", 7).End().End();
  b.End();
  TProbeRoot root(nullptr);
  TReader(b.Data()).ReadRootComponent(&root);
  ASSERT_NE(root.Child1, nullptr);
  EXPECT_EQ(root.Child1->Number, 7);
}

TEST_F(ReaderTest, EveryValueTypeOfTheFormatIsRead) {
  // 1.5 as 80-bit extended: significand 0xC000000000000000, exponent 16383.
  const std::string extended("\x00\x00\x00\x00\x00\x00\x00\xC0\xFF\x3F", 10);
  struct Case {
    std::string bytes;
    TValueType type;
    std::int64_t integer;
    long double real;
    std::string text;
  };
  using V = TValueType;
  // In each row the fields a type does not use must stay zero or empty. The currency row sets both
  // Int (15000) and Float (1.5), which is 15000 scaled down by 10000. Every string kind, the wide
  // ones included, comes back in Text, and binary data comes back raw in Text.
  const Case cases[] = {
      {std::string("\x02\xFF", 2), V::vaInt8, -1, 0, ""},
      {std::string("\x03\x02\x01", 3), V::vaInt16, 258, 0, ""},
      {std::string("\x04\x00\x00\x00\x80", 5), V::vaInt32, INT32_MIN, 0, ""},
      {std::string("\x13\x01\x00\x00\x00\x01\x00\x00\x00", 9), V::vaInt64, 0x100000001LL, 0, ""},
      {std::string("\x16\x05\x00\x00\x00\x00\x00\x00\x00", 9), V::vaQWord, 5, 0, ""},
      {"\x05" + extended, V::vaExtended, 0, 1.5L, ""},
      {std::string("\x0F\x00\x00\xC0\x3F", 5), V::vaSingle, 0, 1.5L, ""},
      {std::string("\x11\x00\x00\x00\x00\x00\x00\xF8\x3F", 9), V::vaDate, 0, 1.5L, ""},
      {std::string("\x10\x98\x3A\x00\x00\x00\x00\x00\x00", 9), V::vaCurrency, 15000, 1.5L, ""},
      {std::string("\x06\x03"
                   "abc",
                   5),
       V::vaString, 0, 0, "abc"},
      {std::string("\x07\x02"
                   "Id",
                   4),
       V::vaIdent, 0, 0, "Id"},
      {std::string("\x0C\x02\x00\x00\x00"
                   "xy",
                   7),
       V::vaLString, 0, 0, "xy"},
      {std::string("\x14\x02\x00\x00\x00\xC3\xAD", 7), V::vaUTF8String, 0, 0, "\xC3\xAD"},
      {std::string("\x12\x01\x00\x00\x00\x60\x01", 7), V::vaWString, 0, 0, "\xC5\xA0"},
      {std::string("\x15\x02\x00\x00\x00\x3D\xD8\x38\xDE", 9), V::vaUString, 0, 0, "\xF0\x9F\x98\xB8"},
      {std::string("\x0A\x03\x00\x00\x00\x00\x01\x02", 8), V::vaBinary, 0, 0, std::string("\x00\x01\x02", 3)},
      {std::string("\x08", 1), V::vaFalse, 0, 0, ""},
      {std::string("\x09", 1), V::vaTrue, 0, 0, ""},
      {std::string("\x0D", 1), V::vaNil, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TReader r(c.bytes);
    const TValue v = r.ReadValue();
    EXPECT_EQ(v.Type, c.type) << ValueTypeName(c.type);
    EXPECT_EQ(v.Int, c.integer) << ValueTypeName(c.type);
    // Comparing as double is exact here, because 1.5 and 0 are both representable.
    EXPECT_EQ(static_cast<double>(v.Float), static_cast<double>(c.real)) << ValueTypeName(c.type);
    EXPECT_EQ(v.Text, c.text) << ValueTypeName(c.type);
    // AtEnd shows that ReadValue used exactly the bytes of the case, no more and no fewer.
    EXPECT_TRUE(r.AtEnd()) << ValueTypeName(c.type);
  }
}

TEST_F(ReaderTest, SetsListsAndCollectionsAreRead) {
  const std::string set(
      "\x0B\x01"
      "a\x02"
      "bc\x00",
      7);
  // A set is read into Set as the names of its elements, in stream order.
  EXPECT_EQ(TReader(set).ReadValue().Set, (std::vector<std::string>{"a", "bc"}));
  const std::string list(
      "\x01\x02\x05\x06\x01"
      "z\x00",
      7);
  // A list's items are full values of mixed types, here one integer and one string.
  const TValue l = TReader(list).ReadValue();
  ASSERT_EQ(l.List.size(), 2u);
  EXPECT_EQ(l.List[0].Int, 5);
  EXPECT_EQ(l.List[1].Text, "z");
  // Two items: one plain, one with an order value; each a property list.
  const std::string coll(
      "\x0E"
      "\x01\x01"
      "A\x02\x07\x00"
      "\x02\x03\x01\x00"
      "\x00",
      13);
  // The test expects the order value of the second item in that item's Int, while the first item's
  // two properties fill its List.
  const TValue c = TReader(coll).ReadValue();
  ASSERT_EQ(c.List.size(), 2u);
  EXPECT_EQ(c.List[0].List.size(), 2u);
  EXPECT_EQ(c.List[1].Int, 3);
}

TEST_F(ReaderTest, MalformedStreamsFailWithAMessageThatNamesTheProblem) {
  // Inserts the given properties into Child1, then closes Child1's properties, Child1's children
  // and the root's children.
  const auto withChild = [](auto&& addProps) {
    StreamBuilder b;
    b.Signature().Object("TProbeRoot", "Root").End();
    b.Object("TProbeChild", "Child1");
    addProps(b);
    b.End().End().End();
    return b.Data();
  };
  StreamBuilder unknownClass;
  unknownClass.Signature().Object("TProbeRoot", "Root").End().Object("TNoSuchThing", "X").End().End().End();
  StreamBuilder wrongRoot;
  wrongRoot.Signature().Object("TSomeoneElse", "Root").End().End();
  StreamBuilder wrongField;
  wrongField.Signature().Object("TProbeRoot", "Root").End().Object("TProbeChild", "Other1").End().End().End();
  StreamBuilder badType;
  // The stream stops right after a property name and an out-of-range type byte, so the error has
  // to come from the value type and not from the end of the stream.
  badType.Signature().Object("TProbeRoot", "Root").Short("Number").Byte(23);

  // Messages are matched by substring, so they may carry more context. The wrong-kind case expects
  // the same unknown-property text because TProbeChild refuses a string for Number.
  const struct {
    const char* what;
    std::string data;
    const char* expected;
  } cases[] = {
      {"bad signature", "TPF1" + GoodStream().Data().substr(4), "signature"},
      {"unknown class", unknownClass.Data(), "class \"TNoSuchThing\" not found"},
      {"unknown property", withChild([](StreamBuilder& b) { b.Int("Colour", 1); }),
       "unknown property \"Colour\" of Child1: TProbeChild"},
      {"property of the wrong kind", withChild([](StreamBuilder& b) { b.Str("Number", "1"); }),
       "unknown property \"Number\""},
      {"unpublished method", withChild([](StreamBuilder& b) { b.Ident("OnPing", "Nowhere"); }),
       "method \"Nowhere\" not found in TProbeRoot"},
      {"event given a string", withChild([](StreamBuilder& b) { b.Str("OnPing", "DoIt"); }),
       "must name a method"},
      {"stream for another class", wrongRoot.Data(), "\"TSomeoneElse\""},
      {"field of another class", wrongField.Data(),
       "field Other1 of TProbeRoot is a TOtherChild, not a TProbeChild"},
      {"invalid value type", badType.Data(), "invalid value type 23"},
      {"bytes after the end", GoodStream().Data() + "x", "after the end"},
  };
  // The second ReadError is only built into the message when the check fails. A case that reads
  // without any error adds its own failure inside ReadError.
  for (const auto& c : cases)
    EXPECT_NE(ReadError(c.data).find(c.expected), std::string::npos) << c.what << ": " << ReadError(c.data);
}

TEST_F(ReaderTest, EveryTruncationFailsCleanly) {
  const std::string data = GoodStream().Data();
  // Every proper prefix, from empty up to one byte short, must raise EReadError mentioning the end
  // of the stream.
  for (size_t n = 0; n < data.size(); ++n) {
    const std::string message = ReadError(data.substr(0, n));
    EXPECT_NE(message.find("end of stream"), std::string::npos) << n << ": " << message;
  }
}

TEST_F(ReaderTest, DeepNestingIsAnErrorNotACrash) {
  // 100001 copies of one byte; the test only needs ReadValue to throw EReadError instead of
  // recursing until the stack runs out.
  std::string deep(1, '\x01');
  for (int i = 0; i < 100000; ++i) deep += '\x01';
  TReader r(deep);
  EXPECT_THROW(r.ReadValue(), EReadError);
}

}  // namespace
