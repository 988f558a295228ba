/*
 * Keeps a packed copy of the pixels last shown and compares each new picture with it row by row.
 * Each row that differs is narrowed to its changed columns, and those columns widen one bounding
 * box. Changed both reports the new pixels and takes them into the copy. Painted takes in pixels
 * the screen got another way, so they are not reported again. A change of size, or an empty copy,
 * makes Changed copy everything and return the whole picture.
 */
#include "shown_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ws {

namespace {

// Computed in size_t so that y * stride does not overflow int for a large picture.
std::size_t At(int x, int y, int stride) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x);
}

// Narrows columns [left, right) of a row that differs somewhere to the span
// that does, comparing in blocks first: a changed row is mostly unchanged.
void Narrow(const std::uint32_t* now, const std::uint32_t* shown, int& left, int& right) {
  // The single-pixel loops on both sides need no bound check, because the row differs somewhere in
  // [left, right), so each loop stops at a differing pixel.
  constexpr int kStep = 8;
  constexpr std::size_t kStepBytes = kStep * sizeof(std::uint32_t);
  while (left + kStep <= right && std::memcmp(now + left, shown + left, kStepBytes) == 0) left += kStep;
  while (now[left] == shown[left]) ++left;
  while (right - kStep >= left && std::memcmp(now + right - kStep, shown + right - kStep, kStepBytes) == 0)
    right -= kStep;
  while (now[right - 1] == shown[right - 1]) --right;
}

}  // namespace

Rect ShownPixels::Changed(const std::uint32_t* rows, int width, int height, int stride) {
  if (width <= 0 || height <= 0) {
    copy_.clear();
    width_ = height_ = 0;
    return {};
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  // The copy is stored packed, one row every width pixels, whatever stride the caller's picture
  // has.
  if (width != width_ || height != height_ || copy_.empty()) {
    copy_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) std::memcpy(&copy_[At(0, y, width)], rows + At(0, y, stride), rowBytes);
    width_ = width;
    height_ = height;
    return {0, 0, width, height};
  }
  // Starts inverted (Left = width, Right = 0) so that the first changed row sets it. Bottom is
  // simply overwritten because rows come in increasing order.
  Rect box{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* now = rows + At(0, y, stride);
    std::uint32_t* shown = &copy_[At(0, y, width)];
    if (std::memcmp(now, shown, rowBytes) == 0) continue;
    int left = 0, right = width;
    Narrow(now, shown, left, right);
    box.Left = std::min(box.Left, left);
    box.Right = std::max(box.Right, right);
    box.Top = std::min(box.Top, y);
    box.Bottom = y + 1;
    std::memcpy(shown + left, now + left, static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
  }
  // Left < Right only if some row changed; otherwise the result is an empty Rect.
  return box.Left < box.Right ? box : Rect{};
}

void ShownPixels::Painted(const std::uint32_t* rows, int width, int height, int stride, const Rect& area) {
  if (copy_.empty()) return;
  if (width != width_ || height != height_) {
    copy_.clear();  // sized anew by the next Changed
    return;
  }
  const int left = std::max(area.Left, 0), right = std::min(area.Right, width);
  const int top = std::max(area.Top, 0), bottom = std::min(area.Bottom, height);
  // An empty column range returns here; an empty row range just skips the loop.
  if (left >= right) return;
  for (int y = top; y < bottom; ++y)
    std::memcpy(&copy_[At(left, y, width)], rows + At(left, y, stride),
                static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
}

}  // namespace ws
