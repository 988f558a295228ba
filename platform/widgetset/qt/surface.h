// A drawing surface on an RGB32 QImage, rasterised by our own rules.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "../widgetset.h"

namespace ws::qt {

class QtSurface final : public DrawingSurface {
 public:
  QtSurface(int width, int height);
  explicit QtSurface(QImage image);

  const QImage& Image() const { return image_; }

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }

  void FillRect(const Rect& r, Color brush) override;
  void Rectangle(const Rect& r, Color pen, Color brush) override;
  void Ellipse(const Rect& r, Color pen, Color brush) override;
  void Line(int x1, int y1, int x2, int y2, Color pen) override;
  void DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) override;
  Size TextExtent(const std::u16string& text) override;
  Color Pixel(int x, int y) const override;

 private:
  using i64 = std::int64_t;

  // Fills columns l..r-1 and rows t..b-1, clipped.
  void Fill(i64 l, i64 t, i64 r, i64 b, QRgb rgb);

  QImage image_;
};

}  // namespace ws::qt
