#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../common/form_fixture.h"
#include "../common/scene_checks.h"

namespace {

struct Disc {
  int x, y;
  TColor colour;
  bool operator==(const Disc&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Disc& d) {
  return os << "(" << d.x << ", " << d.y << ", 0x" << std::hex << d.colour << std::dec << ")";
}

// Scales a raw 32-bit draw as Random(n) does.
int Scaled(std::uint32_t u, std::uint32_t n) {
  return static_cast<int>((static_cast<std::uint64_t>(n) * u) >> 32);
}

struct NextFlower {
  int x, y, n;
};
// What a tick after a reseed with tick count t draws for centre and petal count.
NextFlower FlowerAfterReseed(std::uint32_t t) {
  std::mt19937 g(t);
  g();  // the colour of the tick that reseeded
  const int x = Scaled(g(), 507) + 50;
  const int y = Scaled(g(), 492) + 50;
  const int n = Scaled(g(), 4) + 4;
  return {x, y, n};
}

TColor ColourFor(std::uint32_t t) { return static_cast<TColor>(Scaled(std::mt19937(t)(), 16581375)); }

std::uint32_t FindTick(const std::function<bool(const NextFlower&)>& wanted) {
  for (std::uint32_t t = 1; t < 5000000; ++t)
    if (wanted(FlowerAfterReseed(t))) return t;
  ADD_FAILURE() << "no tick count gives that flower";
  return 0;
}

class FlowerTick : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    Ws->Timers = RecordingWidgetSet::TimerMode::Manual;
    CreateMainForm();
    rtl::seams::SetTickCountSource([this] { return ticks.at(std::min(next++, ticks.size() - 1)); });
    Form1->Button1->Click();
  }

  // Runs one tick with the given clock reading and returns the discs it drew.
  std::vector<Disc> Tick(std::uint32_t clock) {
    ticks = {clock};
    next = 0;
    Ws->Calls.clear();
    Ws->TickAll();
    std::vector<Disc> discs;
    for (const DrawCall& c : Ws->Calls) {
      EXPECT_EQ(c.Op, "Ellipse");
      EXPECT_EQ(c.Pen, c.Brush) << "outline and fill in one colour";
      EXPECT_EQ(c.Box.Right - c.Box.Left, 60);
      EXPECT_EQ(c.Box.Bottom - c.Box.Top, 60);
      discs.push_back({c.Box.Left + 30, c.Box.Top + 30, c.Brush});
    }
    return discs;
  }

  std::vector<std::uint32_t> ticks{0};
  size_t next = 0;
};

TEST_F(FlowerTick, FirstFlowerAfterStartUpIsAlwaysTheSame) {
  const std::uint32_t clock = 31337;
  const TColor f = ColourFor(clock);
  const std::vector<Disc> expected = {{348, 376, f}, {308, 376, f}, {288, 341, f},       {308, 306, f},
                                      {348, 306, f}, {368, 341, f}, {328, 341, clYellow}};
  EXPECT_EQ(Tick(clock), expected);
  // The yellow centre lies over the inner ends of the petals.
  EXPECT_EQ(Pixel(328, 341), clYellow);
  EXPECT_EQ(Pixel(328 + 25, 341), clYellow);
  EXPECT_EQ(Pixel(368 + 29, 341), f);
}

TEST_F(FlowerTick, PetalsSitAtTheTabledOffsetsClockwise) {
  const std::vector<std::vector<std::pair<int, int>>> offsets = {
      {{0, 40}, {-40, 0}, {0, -40}, {40, 0}},
      {{12, 38}, {-32, 24}, {-32, -24}, {12, -38}, {40, 0}},
      {{20, 35}, {-20, 35}, {-40, 0}, {-20, -35}, {20, -35}, {40, 0}},
      {{25, 31}, {-9, 39}, {-36, 17}, {-36, -17}, {-9, -39}, {25, -31}, {40, 0}},
  };
  for (int n = 4; n <= 7; ++n) {
    SCOPED_TRACE(n);
    const std::uint32_t t = FindTick([n](const NextFlower& f) { return f.n == n; });
    Tick(t);  // reseeds with t; the next tick's centre and count come from it
    const NextFlower f = FlowerAfterReseed(t);
    const std::vector<Disc> discs = Tick(t + 1);
    ASSERT_EQ(discs.size(), static_cast<size_t>(n + 1));
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(discs[static_cast<size_t>(i)],
                (Disc{f.x + offsets[n - 4][i].first, f.y + offsets[n - 4][i].second, ColourFor(t + 1)}))
          << "petal " << i + 1;
    EXPECT_EQ(discs.back(), (Disc{f.x, f.y, clYellow}));
  }
}

TEST_F(FlowerTick, ReseedComesAfterTheCountAndBeforeTheColour) {
  // With the clock standing still, every flower after the first has the same
  // centre, count and colour: the second to fourth and the first draws of that seed.
  const std::uint32_t clock = 5;
  Tick(clock);
  const NextFlower f = FlowerAfterReseed(clock);
  for (int i = 0; i < 3; ++i) {
    const std::vector<Disc> discs = Tick(clock);
    ASSERT_EQ(discs.size(), static_cast<size_t>(f.n + 1));
    EXPECT_EQ(discs.back(), (Disc{f.x, f.y, clYellow}));
    EXPECT_EQ(discs.front().colour, ColourFor(clock));
  }
}

TEST_F(FlowerTick, ColoursStayBelowTheRange) {
  for (std::uint32_t clock = 0; clock < 400; ++clock) {
    const std::vector<Disc> discs = Tick(clock * 7919u);
    ASSERT_GE(discs.size(), 5u);
    const TColor f = discs.front().colour;
    EXPECT_LT(f, 16581375u);
    EXPECT_LE(f >> 16, 0xFDu) << "blue byte";
    EXPECT_EQ(discs.back().colour, clYellow);
  }
}

TEST_F(FlowerTick, FlowersAtTheExtremeCentresAreCutOffWithoutError) {
  const struct { int x, y; } corners[] = {{50, 50}, {556, 541}};
  for (const auto& c : corners) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const std::uint32_t t = FindTick([&](const NextFlower& f) { return f.x == c.x && f.y == c.y; });
    Tick(t);
    ZMAZ();
    const std::vector<Disc> discs = Tick(t + 1);
    ASSERT_FALSE(discs.empty());
    EXPECT_EQ(discs.back(), (Disc{c.x, c.y, clYellow}));
    EXPECT_EQ(Pixel(c.x, c.y), clYellow);
    EXPECT_TRUE(Errors.empty());
    // The petal to the right always reaches 70 px from the centre.
    EXPECT_EQ(Pixel(std::min(c.x + 69, 606), c.y), ColourFor(t + 1));
  }
}

}  // namespace
