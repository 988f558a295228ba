// Shows a picture unscaled from its top left. The first use of Canvas
// creates the picture: a bitmap at the control's size, all black.
#pragma once

#include <memory>

#include "control.h"

class TImage : public TControl, private ws::ImageSink {
 public:
  using TControl::TControl;
  ~TImage() override;
  static const char* StaticClassName() { return "TImage"; }
  const char* ClassName() const override { return StaticClassName(); }

  TCanvas* Canvas();
  // The picture, or null before the first use of Canvas.
  TBitmap* Picture() { return bitmap_.get(); }

 protected:
  ws::Window* CreateWindowHandle(ws::Window* parentHandle) override;

 private:
  const ws::DrawingSurface* Picture() const override;
  std::unique_ptr<TBitmap> bitmap_;
};
