#include "image.h"

#include "application.h"

TImage::~TImage() { DestroyHandle(); }

TCanvas* TImage::Canvas() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>(Application->WidgetSet().CreateSurface(width_, height_));
    // Drawing before the window exists marks nothing; the first paint shows it all.
    bitmap_->Canvas()->OnChange = [this] { Invalidate(); };
  }
  return bitmap_->Canvas();
}

const ws::DrawingSurface* TImage::Picture() const { return bitmap_ ? bitmap_->Surface() : nullptr; }

ws::Window* TImage::CreateWindowHandle(ws::Window* parentHandle) {
  return Application->WidgetSet().CreateImage(parentHandle, Params(), this);
}
