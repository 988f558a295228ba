#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../common/form_fixture.h"
#include "../common/scene_checks.h"

namespace {

const char* const kUpperWins = "Vyhr\xC3\xA1va vrchn\xC3\xBD voz\xC3\xADk";
const char* const kLowerWins = "Vyhr\xC3\xA1va spodn\xC3\xBD voz\xC3\xADk";
const char* const kDraw = "Rem\xC3\xADza";

// A race replayed on the reference generator, seeded as Randomize would.
struct Replay {
  int steps = 0;
  int x1 = 50, x2 = 50;          // final positions
  int last1 = 50, last2 = 50;    // positions in the last frame
  int adv1 = 0, adv2 = 0;        // the last step's advances
  std::vector<std::pair<int, int>> frames;
  const char* Verdict() const { return x1 > x2 ? kUpperWins : x1 < x2 ? kLowerWins : kDraw; }
};

Replay ReplayRace(std::uint32_t tick) {
  std::mt19937 gen(tick);
  Replay r;
  while (r.x1 < 302 && r.x2 < 302) {
    r.frames.emplace_back(r.x1, r.x2);
    r.last1 = r.x1;
    r.last2 = r.x2;
    r.adv1 = static_cast<int>(gen() >> 31) + 1;  // Random(2) + 1
    r.adv2 = static_cast<int>(gen() >> 31) + 1;
    r.x1 += r.adv1;
    r.x2 += r.adv2;
    ++r.steps;
  }
  return r;
}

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
    rtl::seams::SetTickCountSource([tick] { return tick; });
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
    EXPECT_GT(dark, 20) << "glyphs drawn";
  }

  std::vector<std::uint32_t> sleeps;
  std::vector<std::pair<int, int>> frames;
};

TEST_F(Race, EachStepShowsOneFrameAfterItsPause) {
  const std::uint32_t tick = 4242;
  const Replay expected = ReplayRace(tick);
  RunRace(tick);
  EXPECT_EQ(sleeps, std::vector<std::uint32_t>(static_cast<size_t>(expected.steps), 20u));
  EXPECT_EQ(Ws->Repaints, expected.steps);
  EXPECT_EQ(frames, expected.frames) << "each frame shows the positions before its step's advance";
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
  const struct {
    const char* what;
    std::function<bool(const Replay&)> race;
  } cases[] = {
      {"draw at 302", [](const Replay& r) { return r.x1 == 302 && r.x2 == 302; }},
      {"draw at 303", [](const Replay& r) { return r.x1 == 303 && r.x2 == 303; }},
      {"303 against 302", [](const Replay& r) { return r.x1 == 303 && r.x2 == 302; }},
      {"302 against 303", [](const Replay& r) { return r.x1 == 302 && r.x2 == 303; }},
      {"level at 300, then a win", [](const Replay& r) { return r.last1 == 300 && r.last2 == 300 && r.adv1 != r.adv2; }},
      {"level at 300, then a draw", [](const Replay& r) { return r.last1 == 300 && r.last2 == 300 && r.adv1 == r.adv2; }},
      {"level at 301, then a win", [](const Replay& r) { return r.last1 == 301 && r.last2 == 301 && r.adv1 != r.adv2; }},
      {"upper a pixel ahead, then a draw", [](const Replay& r) { return r.last1 == 301 && r.last2 == 300 && r.adv1 == 1 && r.adv2 == 2; }},
      {"upper a pixel ahead, then its win", [](const Replay& r) { return r.last1 == 301 && r.last2 == 300 && r.adv1 == 2; }},
      {"lower far behind", [](const Replay& r) { return r.x1 >= 302 && r.x2 < 280; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint32_t tick = FindTick(c.race);
    const Replay expected = ReplayRace(tick);
    RunRace(tick);
    EXPECT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(expected.Verdict())});
    EXPECT_EQ(static_cast<int>(sleeps.size()), expected.steps);
    ExpectVerdictPixels(expected.Verdict());
  }
}

TEST_F(Race, ANewRaceClearsTheLastVerdict) {
  RunRace(FindTick([](const Replay& r) { return r.x1 == r.x2; }));
  RunRace(FindTick([](const Replay& r) { return r.x1 > r.x2; }));
  EXPECT_EQ(TextsDrawn(), std::vector<std::u16string>{Utf8ToUtf16(kUpperWins)});
  ExpectVerdictPixels(kUpperWins);
}

TEST_F(Race, RealRacesAgreeWithTheReplay) {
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
    const Replay r = ReplayRace(static_cast<std::uint32_t>(i) * 2654435761u);
    draws += r.x1 == r.x2;
    upper += r.x1 > r.x2;
    lower += r.x1 < r.x2;
    shortest = std::min(shortest, r.steps);
    longest = std::max(longest, r.steps);
    steps += r.steps;
  }
  EXPECT_NEAR(100.0 * draws / races, 3.63, 0.2);
  EXPECT_NEAR(100.0 * upper / races, 48.19, 0.5);
  EXPECT_NEAR(100.0 * lower / races, 48.19, 0.5);
  EXPECT_GE(shortest, 126);
  EXPECT_LE(longest, 252);
  EXPECT_NEAR(steps / races, 165.8, 0.15);
}

}  // namespace
