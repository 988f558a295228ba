/*
 * Canvas calls forward to the bitmap's drawing surface with the current pen, brush and font
 * colours, then report each change through OnChange. Corner pairs are put in order first, and text
 * is turned into UTF-16. TIcon checks the ICO header before storing anything, so a failed load
 * keeps the previous icon.
 */
#include "graphics.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "../classes/exceptions.h"
#include "../classes/resource_list.h"

namespace {
// Shapes may be given by any two opposite corners: (10, 8, 2, 5) becomes {2, 5, 10, 8}.
ws::Rect Normalised(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
}  // namespace

std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    size_t len;
    // The lead byte sets the length and the first payload bits; a lone continuation byte, or 0xF8
    // and above, gives one U+FFFD.
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, len = 4;
    } else {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the string adds a single U+FFFD, and its remaining bytes
    // are dropped.
    if (i + len > s.size()) {
      out += u'\uFFFD';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      // For 0xC3 0xA9, cp starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // After a bad continuation byte only the lead byte is skipped, so the next byte is decoded
    // afresh.
    i += ok ? len : 1;
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += u'\uFFFD';
    } else if (cp >= 0x10000) {
      // For U+1F600, subtracting leaves 0xF600, which gives the pair 0xD83D (0xD800 + 0x3D) and
      // 0xDE00 (0xDC00 + 0x200).
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

ws::DrawingSurface& TCanvas::Surface() const { return *bitmap_->Surface(); }

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  Surface().Rectangle(Normalised(X1, Y1, X2, Y2), Pen.Color, Brush.Color);
  Changed();
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  Surface().Ellipse(Normalised(X1, Y1, X2, Y2), Pen.Color, Brush.Color);
  Changed();
}

void TCanvas::Line(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  Surface().Line(X1, Y1, X2, Y2, Pen.Color);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Surface().FillRect(Normalised(R.Left, R.Top, R.Right, R.Bottom), Brush.Color);
  Changed();
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  // The brush stays solid, so the text cell is always filled.
  Surface().DrawString(X, Y, Utf8ToUtf16(Text), Font.Color, true, Brush.Color);
  Changed();
}

ws::Size TCanvas::TextExtent(const std::string& Text) { return Surface().TextExtent(Utf8ToUtf16(Text)); }

TColor TCanvas::Pixels(std::int32_t X, std::int32_t Y) const { return Surface().Pixel(X, Y); }

// Every canvas call dereferences this surface, so a bitmap without one is refused at construction.
TBitmap::TBitmap(std::unique_ptr<ws::DrawingSurface> surface) : surface_(std::move(surface)), canvas_(this) {
  if (!surface_) throw std::invalid_argument("A bitmap needs a drawing surface");
}

TBitmap::~TBitmap() = default;
int TBitmap::Width() const { return surface_->Width(); }
int TBitmap::Height() const { return surface_->Height(); }

namespace {
// The number of images of an ICO file; throws for bytes that are none.
int IconImageCount(std::string_view ico) {
  const auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(ico[at]) |
                            (static_cast<unsigned char>(ico[at + 1]) << 8));
  };
  // The header is little-endian: a reserved word of 0, a type of 1 and an image count, followed by
  // 16 bytes per image, so two images need at least 38 bytes.
  if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) throw EInvalidGraphic("Not an icon file");
  const int count = u16(4);
  if (count == 0 || ico.size() < 6 + 16 * static_cast<size_t>(count))
    throw EInvalidGraphic("Icon file directory is cut short");
  return count;
}
}  // namespace

void TIcon::LoadFromResource(const std::string& name) {
  const TLResource* r = ResourceList() ? ResourceList()->Find(name) : nullptr;
  if (!r) throw EResNotFound("Resource \"" + name + "\" not found");
  if (r->ValueType != "ICO" && r->ValueType != "ICON")
    throw EInvalidGraphic("Resource \"" + name + "\" is of kind " + r->ValueType + ", not an icon");
  // Counting before assigning means a throw leaves data, storage and count as they were.
  count_ = IconImageCount(r->Value);
  data_ = r->Value;
  storage_ = r->Storage;
}

void TIcon::LoadFromBytes(std::string_view ico) {
  const int count = IconImageCount(ico);
  // The copy goes into shared storage so that data_ stays valid after the caller's buffer is gone.
  storage_ = std::make_shared<const std::string>(ico);
  data_ = *storage_;
  count_ = count;
}
