#include "artwork.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace icon_generator {
namespace {

// The picture is laid out on a 256 x 256 design grid, y pointing down.
constexpr double kGrid = 256.0;
constexpr double kPi = 3.14159265358979323846;

// Strength of the per-cell noise in the board's grain and over the whole
// toy. Together they set how well the large image compresses: its PNG must
// fit the icon file's fixed 37,346 bytes with a little room to spare.
constexpr double kGrainNoise = 0.08;
constexpr double kBrushTexture = 0.008;

// Premultiplied colour, channels 0..1.
struct Colour {
  double r = 0, g = 0, b = 0, a = 0;
};

Colour Opaque(int rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0};
}

Colour Mix(const Colour& p, const Colour& q, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Colour Scale(const Colour& c, double k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

// Source over destination, both premultiplied.
void Over(Colour& dst, const Colour& src) {
  const double keep = 1.0 - src.a;
  dst = {src.r + dst.r * keep, src.g + dst.g * keep, src.b + dst.b * keep, src.a + dst.a * keep};
}

// A repeatable value in [-1, 1] for a design-grid cell: grain and brush texture.
double Hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFF) / 32767.5 - 1.0;
}

double Distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// Signed distance to a rounded rectangle, negative inside.
double RoundedRect(double x, double y, double left, double top, double right, double bottom, double radius) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Normalised radius of a point in a rotated ellipse: below 1 inside.
double EllipseRadius(double x, double y, double cx, double cy, double rx, double ry, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
  return std::sqrt((u / rx) * (u / rx) + (v / ry) * (v / ry));
}

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return Distance(x, y, ax + t * dx, ay + t * dy);
}

// The flower's stem: a quadratic curve from the board up to the blossom.
struct Stem {
  static constexpr int kSegments = 24;
  std::array<double, 2 * (kSegments + 1)> points{};
  Stem() {
    const double x0 = 198, y0 = 150, cx = 222, cy = 108, x1 = 194, y1 = 66;
    for (int i = 0; i <= kSegments; ++i) {
      const double t = static_cast<double>(i) / kSegments, u = 1 - t;
      points[2 * i] = u * u * x0 + 2 * u * t * cx + t * t * x1;
      points[2 * i + 1] = u * u * y0 + 2 * u * t * cy + t * t * y1;
    }
  }
  double DistanceTo(double x, double y) const {
    double best = 1e9;
    for (int i = 0; i < kSegments; ++i)
      best = std::min(best, SegmentDistance(x, y, points[2 * i], points[2 * i + 1], points[2 * i + 2],
                                            points[2 * i + 3]));
    return best;
  }
};

const Stem kStem;

constexpr double kBlossomX = 194, kBlossomY = 60;
constexpr double kWheelY = 190, kWheelRadius = 33;
constexpr std::array<double, 2> kWheelX = {66, 176};

void Shadow(Colour& c, double x, double y) {
  const double r = EllipseRadius(x, y, 122, 226, 108, 13, 0);
  if (r < 1) Over(c, Scale(Opaque(0x000000), 0.38 * (1 - r * r)));
}

void Flower(Colour& c, double x, double y) {
  const double stem = kStem.DistanceTo(x, y);
  if (stem < 4.5) Over(c, Mix(Opaque(0x3E9B2F), Opaque(0x1F5E1A), (stem + 4.5) / 9));

  struct Leaf {
    double x, y, rx, ry, angle;
  };
  for (const Leaf& leaf : {Leaf{222, 118, 19, 8, -0.55}, Leaf{196, 130, 16, 7, 0.6}}) {
    const double r = EllipseRadius(x, y, leaf.x, leaf.y, leaf.rx, leaf.ry, leaf.angle);
    if (r < 1) Over(c, Mix(Opaque(0x6CCB45), Opaque(0x2E7D24), r));
  }

  for (int k = 0; k < 6; ++k) {
    const double a = k * kPi / 3 + kPi / 12;
    const double px = kBlossomX + 21 * std::cos(a), py = kBlossomY + 21 * std::sin(a);
    const double r = EllipseRadius(x, y, px, py, 19, 12, a);
    if (r < 1) {
      const double along = Distance(x, y, kBlossomX, kBlossomY) / 40;
      Colour petal = Mix(Opaque(0xFFE65C), Opaque(0xF2A10C), along);
      if (r > 0.86) petal = Mix(petal, Opaque(0xB86E00), (r - 0.86) / 0.14);
      Over(c, petal);
    }
  }

  const double centre = Distance(x, y, kBlossomX, kBlossomY);
  if (centre < 13) {
    Colour heart = Mix(Opaque(0xE0782A), Opaque(0x8A3B12), centre / 13);
    // Seeds: a ring of darker dots.
    for (int k = 0; k < 8; ++k) {
      const double a = k * kPi / 4;
      if (Distance(x, y, kBlossomX + 7 * std::cos(a), kBlossomY + 7 * std::sin(a)) < 1.8)
        heart = Opaque(0x5A2408);
    }
    Over(c, heart);
  }
}

void Board(Colour& c, double x, double y) {
  const double edge = RoundedRect(x, y, 16, 136, 230, 180, 11);
  if (edge >= 0) return;
  // Painted planks: a lighter top edge, a darker belly, grain along the length.
  const double shade = (y - 136) / 44;
  Colour paint = Mix(Opaque(0xF0524A), Opaque(0xA81E1A), shade);
  const double grain = std::sin(y * 0.9 + 3.0 * std::sin(x * 0.045 + y * 0.21)) * 0.05 +
                       Hash(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) * kGrainNoise;
  paint = Mix(paint, grain > 0 ? Opaque(0xFF9C8A) : Opaque(0x5C0A08), std::abs(grain));
  // Seam between the two planks.
  if (std::abs(y - 158) < 1.2 && edge < -3) paint = Mix(paint, Opaque(0x6E1210), 0.7);
  if (edge > -3.5) paint = Opaque(0x5E0E0C);
  Over(c, paint);
}

void Wheel(Colour& c, double x, double y, double cx) {
  const double r = Distance(x, y, cx, kWheelY);
  if (r >= kWheelRadius) return;
  const double light = ((cx - x) + (kWheelY - y)) / (2 * kWheelRadius);  // lit from the top left
  Colour wheel;
  if (r > 24) {
    wheel = Mix(Opaque(0x10245E), Opaque(0x2A4FB8), light + 0.3);
    if (r > kWheelRadius - 2.5) wheel = Opaque(0x0A1638);
  } else {
    wheel = Mix(Opaque(0x2F66DA), Opaque(0x8DB4FF), light * 0.8 + 0.1);
    const double a = std::atan2(y - kWheelY, x - cx);
    for (int k = 0; k < 5; ++k) {
      double d = std::remainder(a - k * 2 * kPi / 5, 2 * kPi);
      if (std::abs(d) * r < 2.2 && r > 6) wheel = Mix(wheel, Opaque(0x143A9A), 0.75);
    }
    if (r < 8) wheel = Mix(Opaque(0xF4F4F4), Opaque(0x8C8C94), r / 8 + light * 0.3);
    if (r > 22.5) wheel = Opaque(0x0C1E54);
  }
  Over(c, wheel);
}

Colour Sample(double x, double y) {
  Colour c;
  Shadow(c, x, y);
  Flower(c, x, y);
  Board(c, x, y);
  for (double cx : kWheelX) Wheel(c, x, y, cx);
  // A faint brush texture over the painted toy.
  const double k =
      1 + kBrushTexture * Hash(static_cast<int>(std::floor(x)) + 7919, static_cast<int>(std::floor(y)));
  return {std::min(c.r * k, c.a), std::min(c.g * k, c.a), std::min(c.b * k, c.a), c.a};
}

std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

RgbaImage DrawIcon(int size) {
  // 8 x 8 samples a pixel; the small sizes take 16 x 16 so thin details still average right.
  const int samples = size >= 64 ? 8 : 16;
  RgbaImage image{size, size, std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4)};
  const double step = kGrid / size / samples;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Colour sum;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const Colour c = Sample((px * samples + sx + 0.5) * step, (py * samples + sy + 0.5) * step);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
        }
      }
      const double n = static_cast<double>(samples) * samples;
      const double a = sum.a / n;
      std::uint8_t* out = &image.pixels[(static_cast<size_t>(py) * size + px) * 4];
      out[3] = ToByte(a);
      if (out[3] != 0) {
        out[0] = ToByte(sum.r / n / a);
        out[1] = ToByte(sum.g / n / a);
        out[2] = ToByte(sum.b / n / a);
      }
    }
  }
  return image;
}

}  // namespace icon_generator
