#include "qt_widgetset.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>

namespace ws {

// A window of this back end: the widget and, for a form, its focus chain.
struct Window {
  enum class Kind { Form, Button, Image };
  Kind kind;
  QPointer<QWidget> widget;
  QPointer<QWidget> firstFocus, lastFocus;
};

namespace {

using i64 = std::int64_t;

// Sink calls come from Qt's event dispatch, which must not see an exception.
template <class F>
void Guarded(const char* what, F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown exception\n", what);
  }
}

QColor SystemColor(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 5:
      return pal.color(QPalette::Base);  // COLOR_WINDOW
    case 8:
      return pal.color(QPalette::WindowText);  // COLOR_WINDOWTEXT
    case 13:
      return pal.color(QPalette::Highlight);  // COLOR_HIGHLIGHT
    case 14:
      return pal.color(QPalette::HighlightedText);  // COLOR_HIGHLIGHTTEXT
    case 16:
      return pal.color(QPalette::Dark);  // COLOR_BTNSHADOW
    case 18:
      return pal.color(QPalette::ButtonText);  // COLOR_BTNTEXT
    case 20:
      return pal.color(QPalette::Light);  // COLOR_BTNHIGHLIGHT
    default:
      return pal.color(QPalette::Button);  // COLOR_BTNFACE and the rest
  }
}

QRgb ToRgb(Color c) {
  if (c & kSystemColorFlag) return SystemColor(static_cast<int>(c & 0xFF)).rgb();
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Text in the application font, without anti-aliasing so glyphs carry the exact colour.
QFont TextFont() {
  if (!qApp) throw std::runtime_error("drawing text needs the window system to be initialised");
  QFont f = QApplication::font();
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

class QtSurface final : public DrawingSurface {
 public:
  QtSurface(int width, int height) : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
    image_.fill(QColor(0, 0, 0));
  }
  explicit QtSurface(QImage image) : image_(std::move(image)) {}

  const QImage& Image() const { return image_; }

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }

  void FillRect(const Rect& r, Color brush) override { Fill(r.Left, r.Top, r.Right, r.Bottom, ToRgb(brush)); }

  void Rectangle(const Rect& r, Color pen, Color brush) override {
    const i64 l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    if (rt <= l || b <= t) return;
    Fill(l, t, rt, b, ToRgb(pen));
    Fill(l + 1, t + 1, rt - 1, b - 1, ToRgb(brush));
  }

  void Ellipse(const Rect& r, Color pen, Color brush) override {
    const i64 l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    const i64 w = rt - l, h = b - t;
    if (w <= 0 || h <= 0) return;
    // Pixel centres inside the inscribed ellipse, plus the middle row(s) and
    // column(s) so the figure touches every side of its box however thin.
    const auto inside = [&](i64 x, i64 y) {
      if (x < l || x >= rt || y < t || y >= b) return false;
      const i64 dx = 2 * x + 1 - (l + rt), dy = 2 * y + 1 - (t + b);
      if (dx >= -1 && dx <= 1) return true;
      if (dy >= -1 && dy <= 1) return true;
      const long double fx = static_cast<long double>(dx) / w, fy = static_cast<long double>(dy) / h;
      return fx * fx + fy * fy <= 1.0L;
    };
    const QRgb penRgb = ToRgb(pen), brushRgb = ToRgb(brush);
    const i64 x0 = std::max<i64>(l, 0), x1 = std::min<i64>(rt, Width());
    const i64 y0 = std::max<i64>(t, 0), y1 = std::min<i64>(b, Height());
    for (i64 y = y0; y < y1; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
      for (i64 x = x0; x < x1; ++x) {
        if (!inside(x, y)) continue;
        const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        line[x] = edge ? penRgb : brushRgb;
      }
    }
  }

  void Line(int x1, int y1, int x2, int y2, Color pen) override {
    const QRgb rgb = ToRgb(pen);
    const i64 dx = i64{x2} - x1, dy = i64{y2} - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Step along the major axis; the minor coordinate is rounded to the
    // nearest, halves away from the start.
    const i64 majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    const i64 dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const i64 n = dMajor < 0 ? -dMajor : dMajor;  // points drawn: the end is not
    if (n == 0) return;
    const i64 sMajor = dMajor < 0 ? -1 : 1, sMinor = dMinor < 0 ? -1 : 1;
    const i64 aMinor = dMinor < 0 ? -dMinor : dMinor;
    const i64 majorLimit = xMajor ? Width() : Height(), minorLimit = xMajor ? Height() : Width();
    // Only the steps whose major coordinate lies on the bitmap.
    i64 kFrom, kTo;  // inclusive
    if (sMajor > 0) {
      kFrom = -majorStart, kTo = majorLimit - 1 - majorStart;
    } else {
      kFrom = majorStart - (majorLimit - 1), kTo = majorStart;
    }
    kFrom = std::max<i64>(kFrom, 0);
    kTo = std::min<i64>(kTo, n - 1);
    for (i64 k = kFrom; k <= kTo; ++k) {
      const __int128 num = static_cast<__int128>(2 * k) * aMinor + n;
      const i64 minor = minorStart + sMinor * static_cast<i64>(num / (2 * n));
      if (minor < 0 || minor >= minorLimit) continue;
      const i64 major = majorStart + sMajor * k;
      const int px = static_cast<int>(xMajor ? major : minor), py = static_cast<int>(xMajor ? minor : major);
      reinterpret_cast<QRgb*>(image_.scanLine(py))[px] = rgb;
    }
  }

  void DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) override {
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFont f = TextFont();
    const QFontMetrics fm(f, &image_);
    const i64 w = fm.horizontalAdvance(s), h = fm.height();
    // Far outside: nothing to draw, and keep Qt's int arithmetic away from the limits.
    const i64 margin = w + h;
    if (x > i64{Width()} + margin || y > i64{Height()} + margin || x + w + margin < 0 || y + h + margin < 0)
      return;
    QPainter p(&image_);
    if (opaque) p.fillRect(QRect(x, y, static_cast<int>(w), static_cast<int>(h)), QColor(ToRgb(brush)));
    p.setFont(f);
    p.setPen(QColor(ToRgb(font)));
    p.drawText(QPoint(x, y + fm.ascent()), s);
  }

  Size TextExtent(const std::u16string& text) override {
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics fm(TextFont(), &image_);
    return {fm.horizontalAdvance(s), fm.height()};
  }

  Color Pixel(int x, int y) const override {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0xFFFFFFFFu;
    const QRgb p = image_.pixel(x, y);
    return static_cast<Color>(qRed(p)) | static_cast<Color>(qGreen(p)) << 8 |
           static_cast<Color>(qBlue(p)) << 16;
  }

 private:
  // Fills columns l..r-1 and rows t..b-1, clipped.
  void Fill(i64 l, i64 t, i64 r, i64 b, QRgb rgb) {
    l = std::max<i64>(l, 0), t = std::max<i64>(t, 0);
    r = std::min<i64>(r, Width()), b = std::min<i64>(b, Height());
    for (i64 y = t; y < b; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
      std::fill(line + l, line + std::max(l, r), rgb);
    }
  }

  QImage image_;
};

class FormWidget final : public QWidget {
 public:
  explicit FormWidget(FormSink* sink) : sink_(sink) {}

 protected:
  // The window stays open; the application decides what a close request does.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Guarded("close request", [this] {
      if (sink_) sink_->CloseRequested();
    });
  }

 private:
  FormSink* sink_;
};

class ButtonWidget final : public QPushButton {
 public:
  ButtonWidget(ButtonSink* sink, QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [sink] {
      Guarded("button click", [sink] {
        if (sink) sink->Clicked();
      });
    });
  }

 protected:
  // As on Windows, Return and Enter click the focused button too (Space is Qt's own).
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      e->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(e);
  }
};

class ImageWidget final : public QWidget {
 public:
  ImageWidget(ImageSink* sink, QWidget* parent) : QWidget(parent), sink_(sink) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    Guarded("image paint", [&] {
      const DrawingSurface* picture = sink_ ? sink_->Picture() : nullptr;
      if (!picture) return;
      QPainter p(this);
      if (const auto* s = dynamic_cast<const QtSurface*>(picture)) {
        p.drawImage(0, 0, s->Image());
        return;
      }
      // Someone else's surface (a wrapper, say): copy what needs painting pixel by pixel.
      const QRect area = e->rect().intersected(QRect(0, 0, picture->Width(), picture->Height()));
      if (area.isEmpty()) return;
      QImage copy(area.size(), QImage::Format_RGB32);
      for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
          const Color c = picture->Pixel(area.x() + x, area.y() + y);
          line[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        }
      }
      p.drawImage(area.topLeft(), copy);
    });
  }

 private:
  ImageSink* sink_;
};

class TimerHost final : public QObject {
 public:
  std::map<int, TimerSink*> sinks;

 protected:
  void timerEvent(QTimerEvent* e) override {
    // A stopped timer is out of the map: a tick already due is dropped here.
    const auto it = sinks.find(e->timerId());
    if (it == sinks.end()) return;
    TimerSink* sink = it->second;
    Guarded("timer", [sink] { sink->Tick(); });
  }
};

// Qt aborts the process when the xcb platform cannot reach its display;
// find out first and say so with an exception.
void CheckDisplay() {
  const char* env = std::getenv("QT_QPA_PLATFORM");
  const std::string platforms = env ? env : "";
  const std::string first = platforms.substr(0, platforms.find_first_of(";:"));
  if (!first.empty() && first != "xcb") return;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) throw std::runtime_error("cannot open display: DISPLAY is not set");
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const int error = xcb_connection_has_error(c);
  xcb_disconnect(c);
  if (error)
    throw std::runtime_error(std::string("cannot open display \"") + display + "\" (xcb error " +
                             std::to_string(error) + ")");
}

class QtWidgetSet final : public WidgetSet {
 public:
  ~QtWidgetSet() override { Finalize(); }

  void Initialize(const std::string& appTitle) override {
    if (app_) return;
    CheckDisplay();
    // QApplication keeps argc and argv for its whole life.
    static std::string arg0;
    static char* argv[2];
    static int argc = 1;
    arg0 = appTitle.empty() ? std::string("app") : appTitle;
    argv[0] = arg0.data();
    argv[1] = nullptr;
    app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName(ToQString(appTitle));
    // Only Terminate ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    timers_ = std::make_unique<TimerHost>();
  }

  void Finalize() override {
    while (!windows_.empty()) DestroyWindow(*windows_.rbegin());
    timers_.reset();
    app_.reset();
  }

  void SetApplicationIcon(const std::string& icoBytes) override {
    if (!app_) return;
    QByteArray bytes(icoBytes.data(), static_cast<qsizetype>(icoBytes.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
      if (i > 0 && !reader.jumpToImage(i)) break;
      const QImage image = reader.read();
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
  }

  Window* CreateForm(const FormParams& p, FormSink* sink) override {
    auto* widget = new FormWidget(sink);
    widget->setWindowTitle(ToQString(p.Caption));
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, SystemColor(15));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
    widget->resize(std::max(p.ClientWidth, 0), std::max(p.ClientHeight, 0));
    widget->move(p.Left, p.Top);  // a top level's position is its frame's
    return Add(Window::Kind::Form, widget);
  }

  Window* CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) override {
    auto* button = new ButtonWidget(sink, parent ? parent->widget.data() : nullptr);
    button->setText(ToQString(p.Caption));
    Place(button, p);
    if (p.TabOrder >= 0) {
      button->setFocusPolicy(Qt::StrongFocus);
      // Controls come in tab order: append to the parent's chain.
      if (parent) {
        if (parent->lastFocus) QWidget::setTabOrder(parent->lastFocus, button);
        if (!parent->firstFocus) parent->firstFocus = button;
        parent->lastFocus = button;
      }
    } else {
      button->setFocusPolicy(Qt::NoFocus);
    }
    return Add(Window::Kind::Button, button);
  }

  Window* CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) override {
    auto* image = new ImageWidget(sink, parent ? parent->widget.data() : nullptr);
    Place(image, p);
    return Add(Window::Kind::Image, image);
  }

  void DestroyWindow(Window* w) override {
    if (!w) return;
    windows_.erase(w);
    delete w->widget.data();  // null when its parent went first
    delete w;
  }

  void ShowWindow(Window* w) override {
    QWidget* q = Widget(w);
    if (!q) return;
    q->show();
    if (q->isWindow()) {
      // A new main window is active, its first control focused.
      if (w->firstFocus && !q->focusWidget()) w->firstFocus->setFocus(Qt::OtherFocusReason);
      q->activateWindow();
    }
  }

  void Invalidate(Window* w) override {
    if (QWidget* q = Widget(w)) q->update();
  }

  void Repaint(Window* w) override {
    if (QWidget* q = Widget(w)) q->repaint();
  }

  WindowInfo GetWindowInfo(Window* w) override {
    WindowInfo info;
    QWidget* q = Widget(w);
    if (!q) return info;
    const QRect client(q->mapToGlobal(QPoint(0, 0)), q->size());
    const QRect frame = q->isWindow() ? q->frameGeometry() : client;
    info.Frame = ToRect(frame);
    info.Client = ToRect(client);
    const QString caption =
        w->kind == Window::Kind::Button ? static_cast<QPushButton*>(q)->text() : q->windowTitle();
    info.Caption = caption.toStdString();
    info.Visible = q->isVisible();
    return info;
  }

  std::unique_ptr<DrawingSurface> GrabWindow(Window* w) override {
    QWidget* q = Widget(w);
    if (!q) return std::make_unique<QtSurface>(0, 0);
    return std::make_unique<QtSurface>(q->grab().toImage().convertToFormat(QImage::Format_RGB32));
  }

  std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override {
    return std::make_unique<QtSurface>(width, height);
  }

  TimerId StartTimer(unsigned intervalMs, TimerSink* sink) override {
    if (!timers_ || !sink) return 0;
    const int ms = static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX));
    const int id = timers_->startTimer(ms, Qt::PreciseTimer);
    if (id <= 0) return 0;
    timers_->sinks[id] = sink;
    return static_cast<TimerId>(id);
  }

  void StopTimer(TimerId id) override {
    if (!timers_ || id == 0 || id > static_cast<TimerId>(INT_MAX)) return;
    const int qid = static_cast<int>(id);
    if (timers_->sinks.erase(qid)) timers_->killTimer(qid);
  }

  void Run() override {
    if (app_ && !terminated_) QApplication::exec();
    terminated_ = false;
  }

  void ProcessMessages() override {
    if (app_) QApplication::processEvents();
  }

  void Terminate() override {
    terminated_ = true;
    // exit, not quit: quit would first ask the windows to close.
    if (app_) QApplication::exit(0);
  }

  void ShowMessageBox(const std::string& title, const std::string& text) override {
    if (!app_) {
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
      return;
    }
    QMessageBox box(QMessageBox::NoIcon, ToQString(title), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }

 private:
  static QWidget* Widget(Window* w) { return w ? w->widget.data() : nullptr; }

  static Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

  static void Place(QWidget* q, const ControlParams& p) {
    q->setGeometry(p.Left, p.Top, std::max(p.Width, 0), std::max(p.Height, 0));
    // A child added to a window already shown needs its own show.
    if (q->parentWidget()) q->show();
  }

  Window* Add(Window::Kind kind, QWidget* q) {
    auto* w = new Window{kind, q, nullptr, nullptr};
    windows_.insert(w);
    return w;
  }

  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TimerHost> timers_;
  std::set<Window*> windows_;
  bool terminated_ = false;
};

}  // namespace

std::unique_ptr<WidgetSet> CreateQtWidgetSet() { return std::make_unique<QtWidgetSet>(); }

std::unique_ptr<WidgetSet> CreateWidgetSet() { return CreateQtWidgetSet(); }

}  // namespace ws
