// The window system beneath the Qt back end: Qt's own widgets and palette.
#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "backend.h"

namespace window_system {

// The back end turns antialiasing off and rasterises ellipses itself.
const Differences kDifferences{false, true};

namespace {

// Walks the top-level widgets in order and returns the first whose window title equals the caption
// exactly, or nullptr when none does; every other lookup by caption here goes through it.
QWidget* TopLevel(const std::string& caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QString::fromStdString(caption)) return w;
  return nullptr;
}

}  // namespace

ws::Color ThemeColour(ws::SystemColor c) {
  // Starts at the button face, so a colour that no case below matches reads as the button face.
  QPalette::ColorRole role = QPalette::Button;
  switch (c) {
    case ws::SystemColor::ButtonFace:
      role = QPalette::Button;
      break;
    case ws::SystemColor::ButtonText:
      role = QPalette::ButtonText;
      break;
    case ws::SystemColor::ButtonShadow:
      role = QPalette::Dark;
      break;
    case ws::SystemColor::ButtonHighlight:
      role = QPalette::Light;
      break;
    // The window colour comes from QPalette::Base, Qt's role for the background of text entry
    // views, not from QPalette::Window.
    case ws::SystemColor::Window:
      role = QPalette::Base;
      break;
    case ws::SystemColor::WindowText:
      role = QPalette::WindowText;
      break;
    case ws::SystemColor::Highlight:
      role = QPalette::Highlight;
      break;
    case ws::SystemColor::HighlightText:
      role = QPalette::HighlightedText;
      break;
  }
  // The back end is reached first, so the palette is read only once it is set up.
  Backend();
  const QColor q = QApplication::palette().color(role);
  // Packs red into the low byte, green into the next and blue into bits 16 to 23: QColor(0x12,
  // 0x34, 0x56) gives 0x563412, the layout the drawing surface keeps.
  return ws::Color(q.red()) | ws::Color(q.green()) << 8 | ws::Color(q.blue()) << 16;
}

bool RequestClose(const std::string& caption) {
  QWidget* w = TopLevel(caption);
  if (!w) return false;
  // close() only asks the widget to close, so true means the window was found, not that it went
  // away.
  w->close();
  return true;
}

void Activate(const std::string& caption) {
  if (QWidget* w = TopLevel(caption)) QApplication::setActiveWindow(w);
  // Pending events are handled even when no window matched, so the activation has taken effect
  // when this returns.
  Backend().ProcessMessages();
}

std::string FocusedCaption() {
  // Only a focused push button reports its text; any other focused widget, or none, gives an empty
  // string.
  const auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget());
  return b ? b->text().toStdString() : std::string();
}

void Press(Key k) {
  // Every Key other than Tab, Space and Return becomes Qt::Key_Enter, the keypad's Enter.
  const Qt::Key key = k == Key::Tab      ? Qt::Key_Tab
                      : k == Key::Space  ? Qt::Key_Space
                      : k == Key::Return ? Qt::Key_Return
                                         : Qt::Key_Enter;
  // With no focus widget no key is sent, but events are still processed.
  if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, key);
  Backend().ProcessMessages();
}

bool ClickButton(const std::string& form, const std::string& button) {
  QWidget* w = TopLevel(form);
  if (!w) return false;
  // findChildren searches all descendants, and the first button whose text matches exactly is
  // clicked.
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == QString::fromStdString(button)) {
      QTest::mouseClick(b, Qt::LeftButton);
      return true;
    }
  return false;
}

bool WindowExists(const std::string& caption) { return TopLevel(caption) != nullptr; }

}  // namespace window_system
