/*
 * Tests the race run by Button1 against a replay of its rules. ReplayRace reruns TRace from a seed
 * without drawing. The Race fixture runs the real handler with its tick count fixed and its sleeps
 * hooked, recording each pause and the cart positions the picture holds at that moment. Tests
 * compare pauses, repaints, drawing calls, frames and the verdict's text and pixels between the
 * two. FindTick searches seeds for races with a chosen ending, and a last test replays many races
 * to check the odds and lengths.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../common/form_fixture.h"
#include "../common/scene_checks.h"

namespace {

// UTF-8 bytes; tests convert them with Utf8ToUtf16 to compare with the recorded DrawString texts.
const char* const kUpperWins = "Vyhr\xC3\xA1va vrchn\xC3\xBD voz\xC3\xADk";
const char* const kLowerWins = "Vyhr\xC3\xA1va spodn\xC3\xBD voz\xC3\xADk";
const char* const kDraw = "Rem\xC3\xADza";

// A race replayed on the program's own race rules, seeded as Randomize would
// seed it from this tick count, without drawing.
struct Replay {
  int steps = 0;
  int x1 = 50, x2 = 50;        // final positions
  int last1 = 50, last2 = 50;  // positions in the last frame
  int adv1 = 0, adv2 = 0;      // the last step's advances
  std::vector<std::pair<int, int>> frames;
  // Equal final positions are a draw, even when both carts passed the finish.
  const char* Verdict() const { return x1 > x2 ? kUpperWins : x1 < x2 ? kLowerWins : kDraw; }
};

// Frames hold the positions before each Step, the same moment the sleep hook samples. last1/last2
// are overwritten every step, so after the loop they hold the last frame, and adv1/adv2 the
// advances that ended the race.
Replay ReplayRace(std::uint32_t tick) {
  RandSeed = tick;
  Replay r;
  for (TRace race; race.GoesOn(); ++r.steps) {
    r.frames.emplace_back(race.X1, race.X2);
    r.last1 = race.X1;
    r.last2 = race.X2;
    race.Step();
    r.x1 = race.X1;
    r.x2 = race.X2;
    r.adv1 = r.x1 - r.last1;
    r.adv2 = r.x2 - r.last2;
  }
  return r;
}

// A linear search from 1. It returns 0 only after reporting a failure, and callers still run the
// race with that 0.
std::uint32_t FindTick(const std::function<bool(const Replay&)>& wanted) {
  for (std::uint32_t t = 1; t < 2000000; ++t)
    if (wanted(ReplayRace(t))) return t;
  ADD_FAILURE() << "no tick count gives that race";
  return 0;
}

class Race : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    CreateMainForm();
    // At each pause the hook stores the pause length and the carts found on rows 45 and 95, which
    // cross the boards of the carts at 50 and 100.
    rtl::seams::SetSleepHook([this](std::uint32_t ms) {
      sleeps.push_back(ms);
      frames.emplace_back(CartPosition(45), CartPosition(95));
    });
  }

  // The cart on the board row y: its rear outline is one left of its first red pixel.
  int CartPosition(int y) const {
    for (int x = 0; x < 624; ++x)
      if (Pixel(x, y) == clRed) return x - 1;
    return -1;
  }

  void RunRace(std::uint32_t tick) {
    // A fixed tick count gives the handler's Randomize a known seed, so the race matches
    // ReplayRace(tick).
    rtl::seams::SetTickCountSource([tick] { return tick; });
    // The recordings are cleared so that each check covers this race alone. Click returns only
    // when the race is over.
    Ws->Calls.clear();
    Ws->Repaints = 0;
    sleeps.clear();
    frames.clear();
    Form1->Button1->Click();
  }

  std::vector<std::u16string> TextsDrawn() const {
    std::vector<std::u16string> texts;
    for (const DrawCall& c : Ws->Calls)
      if (c.Op == "DrawString") texts.push_back(c.Text);
    return texts;
  }

  // The picture of text at (55, 20) on white, as the canvas renders it.
  void ExpectVerdictPixels(const char* text) {
    // The reference is rendered through the same widget set at the picture's size, so fonts and
    // antialiasing match pixel for pixel.
    TBitmap reference(Application->WidgetSet().CreateSurface(624, 266));
    reference.Canvas()->Brush.Color = clWhite;
    reference.Canvas()->TextOut(55, 20, text);
    const ws::Size cell = reference.Canvas()->TextExtent(text);
    ASSERT_GT(cell.cx, 0);
    ASSERT_GT(cell.cy, 0);
    int differ = 0, dark = 0;
    for (int y = 20; y < 20 + cell.cy; ++y)
      for (int x = 55; x < 55 + cell.cx; ++x) {
        differ += Pixel(x, y) != reference.Canvas()->Pixels(x, y);
        dark += reference.Canvas()->Pixels(x, y) != clWhite;
      }
    EXPECT_EQ(differ, 0) << "text cell";
    // Requires more than 20 non-white pixels, so that an empty cell cannot pass the comparison
    // trivially.
    EXPECT_GT(dark, 20) << "glyphs drawn";
  }

  std::vector<std::uint32_t> sleeps;
  std::vector<std::pair<int, int>> frames;
};

TEST_F(Race, EachStepShowsOneFrameAfterItsPause) {
  const std::uint32_t tick = 4242;
  const Replay expected = ReplayRace(tick);
  RunRace(tick);
  // One 20 ms pause per step, and one repaint per step.
  EXPECT_EQ(sleeps, std::vector<std::uint32_t>(static_cast<size_t>(expected.steps), 20u));
  EXPECT_EQ(Ws->Repaints, expected.steps);
  EXPECT_EQ(frames, expected.frames) << "each frame shows the positions before its step's advance";
}

// The lines cross no red or blue pixel of a cart in any frame of a race, so
// only the order of the drawing calls shows that they are drawn over the carts.
TEST_F(Race, EachFrameClearsDrawsBothCartsThenTheLines) {
  RunRace(4242);
  const std::vector<std::string> frame = {"Rectangle", "Rectangle", "Ellipse", "Ellipse", "Rectangle",
                                          "Ellipse",   "Ellipse",   "Line",    "Line"};
  // Nine calls per frame: a white clear, two three-call carts and two lines. The one extra call is
  // the verdict text, which the loop skips. Example: a race of 130 steps makes 1171 calls.
  ASSERT_EQ(Ws->Calls.size(), frame.size() * sleeps.size() + 1);
  for (size_t i = 0; i + 1 < Ws->Calls.size(); ++i) {
    const DrawCall& c = Ws->Calls[i];
    ASSERT_EQ(c.Op, frame[i % frame.size()]) << "call " << i;
    if (i % frame.size() == 0) EXPECT_EQ(c.Brush, clWhite) << "call " << i;
    // Within a frame, call 7 is the line at x 50 and call 8 the one at x 400.
    if (c.Op == "Line") EXPECT_EQ(c.Box.Left, i % frame.size() == 7 ? 50 : 400) << "call " << i;
  }
}

// Each step takes the generator's next two numbers, the upper cart's first,
// and moves each cart on by Random(2) + 1: the top bit of the number, plus one.
TEST_F(Race, EachStepMovesTheCartsByTheGeneratorsNextTwoNumbers) {
  // Tick 7 gives a short seed and 4242 another, to show the rule does not depend on one seed.
  for (std::uint32_t tick : {7u, 4242u}) {
    SCOPED_TRACE(tick);
    RunRace(tick);
    std::mt19937 reference(tick);
    // At most 2 pixels per step from 50 to 302 means at least 126 steps: 252 / 2.
    ASSERT_GE(frames.size(), 126u);
    ASSERT_EQ(frames.front(), std::make_pair(50, 50));
    for (size_t i = 1; i < frames.size(); ++i) {
      // The top bit is 0 or 1, so each advance is 1 or 2. The upper cart takes the first draw of
      // each pair.
      const int upper = static_cast<int>(reference() >> 31) + 1;
      const int lower = static_cast<int>(reference() >> 31) + 1;
      ASSERT_EQ(frames[i], std::make_pair(frames[i - 1].first + upper, frames[i - 1].second + lower)) << i;
    }
    const auto& [last1, last2] = frames.back();
    EXPECT_TRUE(last1 < 302 && last2 < 302) << "a frame is only drawn while both carts are short of 302";
    // The two draws after the last frame give the final positions, which no frame shows.
    const int x1 = last1 + static_cast<int>(reference() >> 31) + 1;
    const int x2 = last2 + static_cast<int>(reference() >> 31) + 1;
    EXPECT_TRUE(x1 >= 302 || x2 >= 302) << "the race ends once a cart reaches 302";
    const char* verdict = x1 > x2 ? kUpperWins : x1 < x2 ? kLowerWins : kDraw;
    EXPECT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(verdict)});
  }
}

TEST_F(Race, LastFrameStaysWithTheVerdictWrittenOverIt) {
  const std::uint32_t tick = 99;
  const Replay expected = ReplayRace(tick);
  RunRace(tick);
  const std::string verdict = expected.Verdict();
  ASSERT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(verdict)});
  const DrawCall& text = Ws->Calls.back();
  EXPECT_EQ(text.Op, "DrawString");
  EXPECT_EQ(text.Box.Left, 55);
  EXPECT_EQ(text.Box.Top, 20);
  EXPECT_EQ(text.Brush, clWhite);
  ExpectVerdictPixels(verdict.c_str());
  const PixelFn px = [](int x, int y) { return Form1->Image1->Canvas()->Pixels(x, y); };
  ExpectLines(px, 266);
  ExpectCartAt(px, expected.last1, 50, "upper cart in the last frame");
  ExpectCartAt(px, expected.last2, 100, "lower cart in the last frame");
}

// The verdict goes by the final positions.
TEST_F(Race, VerdictFollowsTheFinalPositions) {
  // The ticks are found by searching, so each case covers one edge: equal or unequal finals at 302
  // and 303, a level or near-level finish, and a rout.
  const struct {
    const char* what;
    std::function<bool(const Replay&)> race;
  } cases[] = {
      {"draw at 302", [](const Replay& r) { return r.x1 == 302 && r.x2 == 302; }},
      {"draw at 303", [](const Replay& r) { return r.x1 == 303 && r.x2 == 303; }},
      {"303 against 302", [](const Replay& r) { return r.x1 == 303 && r.x2 == 302; }},
      {"302 against 303", [](const Replay& r) { return r.x1 == 302 && r.x2 == 303; }},
      {"level at 300, then a win",
       [](const Replay& r) { return r.last1 == 300 && r.last2 == 300 && r.adv1 != r.adv2; }},
      {"level at 300, then a draw",
       [](const Replay& r) { return r.last1 == 300 && r.last2 == 300 && r.adv1 == r.adv2; }},
      {"level at 301, then a win",
       [](const Replay& r) { return r.last1 == 301 && r.last2 == 301 && r.adv1 != r.adv2; }},
      {"upper a pixel ahead, then a draw",
       [](const Replay& r) { return r.last1 == 301 && r.last2 == 300 && r.adv1 == 1 && r.adv2 == 2; }},
      {"upper a pixel ahead, then its win",
       [](const Replay& r) { return r.last1 == 301 && r.last2 == 300 && r.adv1 == 2; }},
      {"lower far behind", [](const Replay& r) { return r.x1 >= 302 && r.x2 < 280; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same tick is replayed again, because FindTick keeps only the seed and not the replay.
    const std::uint32_t tick = FindTick(c.race);
    const Replay expected = ReplayRace(tick);
    RunRace(tick);
    EXPECT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(expected.Verdict())});
    EXPECT_EQ(static_cast<int>(sleeps.size()), expected.steps);
    ExpectVerdictPixels(expected.Verdict());
  }
}

TEST_F(Race, ANewRaceClearsTheLastVerdict) {
  // The first race ends in a draw. Its verdict must be gone from the picture after the second
  // race, or the cell comparison would find the old glyphs.
  RunRace(FindTick([](const Replay& r) { return r.x1 == r.x2; }));
  RunRace(FindTick([](const Replay& r) { return r.x1 > r.x2; }));
  EXPECT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(kUpperWins)});
  ExpectVerdictPixels(kUpperWins);
}

TEST_F(Race, RealRacesAgreeWithTheReplay) {
  // Includes 0 and the largest tick, so seeding at both ends of the range agrees with the replay.
  for (std::uint32_t tick : {0u, 1u, 2u, 1000u, 65535u, 0xFFFFFFFFu}) {
    const Replay expected = ReplayRace(tick);
    RunRace(tick);
    EXPECT_EQ(static_cast<int>(sleeps.size()), expected.steps) << tick;
    EXPECT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(expected.Verdict())}) << tick;
  }
}

// Over many races the rules give fair odds and the stated lengths.
TEST(RaceOdds, DrawsWinsAndLengthsOverManyRaces) {
  const int races = 100000;
  int draws = 0, upper = 0, lower = 0, shortest = 1000, longest = 0;
  double steps = 0;
  for (int i = 0; i < races; ++i) {
    // 2654435761 is odd, so multiplying by it modulo 2^32 maps distinct i to distinct seeds spread
    // over the range.
    const Replay r = ReplayRace(static_cast<std::uint32_t>(i) * 2654435761u);
    draws += r.x1 == r.x2;
    upper += r.x1 > r.x2;
    lower += r.x1 < r.x2;
    shortest = std::min(shortest, r.steps);
    longest = std::max(longest, r.steps);
    steps += r.steps;
  }
  // Draws plus both kinds of win make 100%, so only the draw share and the equal split between the
  // carts are free. The tolerances allow for sampling noise at 100000 races.
  EXPECT_NEAR(100.0 * draws / races, 3.63, 0.2);
  EXPECT_NEAR(100.0 * upper / races, 48.19, 0.5);
  EXPECT_NEAR(100.0 * lower / races, 48.19, 0.5);
  // 126 and 252 are the bounds for 252 pixels at 2 and at 1 per step.
  EXPECT_GE(shortest, 126);
  EXPECT_LE(longest, 252);
  EXPECT_NEAR(steps / races, 165.8, 0.15);
}

}  // namespace
