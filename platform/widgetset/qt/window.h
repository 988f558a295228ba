// The opaque window handle as this back end defines it.
#pragma once

#include <QPointer>
#include <QWidget>

namespace ws {

// A window of this back end: the widget and, for a form, its focus chain.
struct Window {
  enum class Kind { Form, Button, Image };
  Kind kind;
  QPointer<QWidget> widget;
  QPointer<QWidget> firstFocus, lastFocus;
};

}  // namespace ws
