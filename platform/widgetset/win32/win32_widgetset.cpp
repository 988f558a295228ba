// Win32 and GDI back end. See win32_widgetset.h for what it covers.
//
// Our interface's method names (Rectangle, Ellipse, ShowWindow, ...) are also
// Win32 functions: inside the classes the API is always called with "::".
#include "win32_widgetset.h"

#include "../ico_directory.h"
#include "../shown_pixels.h"

// clang-format off
#include <windows.h>  // first: commctrl.h builds on it
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ws {

// The handle the component layer holds for each of our windows.
struct Window {
  // Kind decides which of the three sink pointers is set and how Invalidate and the window
  // procedures treat the window.
  enum class Kind { Form, Button, Image };
  explicit Window(Kind k) : kind(k) {}
  Kind kind;
  // Null until CreateWindowExW succeeds; the window's GWLP_USERDATA then points back to this
  // object.
  HWND hwnd = nullptr;
  FormSink* form = nullptr;
  ButtonSink* button = nullptr;
  ImageSink* image = nullptr;
  HWND lastFocus = nullptr;  // forms: the control to focus again on activation
  // Images: the whole client area is invalid and no WM_PAINT has run since.
  // Further invalidations change nothing then, and each would cost a call
  // into the window system.
  bool wholeInvalid = false;
  // Images: the picture changed and the window is to be invalidated when
  // the posted reminder arrives, unless a repaint showed the change first.
  // Invalidating at once would make the next repaint paint everything.
  bool pictureChanged = false;
  // Images: a kPictureChangedMessage for this window is queued. Invalidate posts only while this
  // is false, so at most one reminder is outstanding at a time.
  bool reminderPosted = false;
  // Images: what the screen was last given, so a repaint asks for the change only.
  ShownPixels shown;
};

namespace win32 {
namespace {

// Lives in this file's unnamed namespace; GdiObjects hands out a copy of it.
GdiObjectCount gdiCount;

// Returns the handle unchanged and counts it only when it is not null, so a failed creation leaves
// the tally alone.
template <class H>
H Counted(H h) {
  if (h) ++gdiCount.Created;
  return h;
}
// Null handles are ignored, and only deletions the system confirms are counted as freed.
void FreeObject(HGDIOBJ h) {
  if (h && ::DeleteObject(h)) ++gdiCount.Freed;
}
void FreeDC(HDC dc) {
  if (dc && ::DeleteDC(dc)) ++gdiCount.Freed;
}
void FreeIcon(HICON icon) {
  if (icon && ::DestroyIcon(icon)) ++gdiCount.Freed;
}

// The first call measures the UTF-16 length, and the second fills a string of exactly that size.
std::wstring Widen(const std::string& s) {
  if (s.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// A zero or negative length gives an empty string; otherwise the text is measured, then converted,
// in the same way as Widen.
std::string Narrow(const wchar_t* w, int len) {
  if (len <= 0) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, len, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w, len, s.data(), n, nullptr, nullptr);
  return s;
}

// A colour carrying kSystemColorFlag names a system colour index in its low byte, and that colour
// is read at each call. Any other colour keeps only its low three bytes, 0x00BBGGRR.
COLORREF Resolve(Color c) {
  if (c & kSystemColorFlag) return ::GetSysColor(static_cast<int>(c & 0xFF));
  return c & 0x00FFFFFF;
}

// Returns null for a window whose user data was never set, or was cleared by DestroyWindow.
Window* WindowOf(HWND hwnd) { return reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

LOGFONTW MessageFont() {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0)) {
    // Older systems know the structure without the padded border.
    ncm.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
  }
  return ncm.lfMessageFont;
}

// Coordinates beyond this stay away from GDI; the bitmaps are far smaller.
constexpr long long kGdiSafe = 1 << 16;

int Clamp(long long v, long long lo, long long hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

// ---------------------------------------------------------------------------
// A 32-bpp top-down DIB section selected into a memory DC.
class Surface final : public DrawingSurface {
 public:
  // Negative sizes become zero, and an empty surface gets no DC, so every drawing call returns at
  // once. The negative biHeight makes the rows top-down; clearing takes 4 bytes per pixel, so 640
  // x 480 clears 1,228,800 bytes to black.
  Surface(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    if (width_ == 0 || height_ == 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width_;
    bi.bmiHeader.biHeight = -height_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = Counted(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    dc_ = Counted(::CreateCompatibleDC(nullptr));
    // Release frees whichever handle was made before the error leaves the constructor, which keeps
    // the tally balanced.
    if (!bitmap_ || !dc_ || !bits) {
      Release();
      throw std::runtime_error("Cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
                               " bitmap");
    }
    bits_ = static_cast<std::uint32_t*>(bits);
    std::memset(bits_, 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    // The DC's original objects are kept for Release, because GDI does not delete an object while
    // it is selected into a DC.
    oldBitmap_ = ::SelectObject(dc_, bitmap_);
    oldPen_ = ::SelectObject(dc_, ::GetStockObject(NULL_PEN));
    oldBrush_ = ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
    oldFont_ = ::GetCurrentObject(dc_, OBJ_FONT);
  }

  ~Surface() override { Release(); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  HDC DC() const { return dc_; }
  // The pixels, with every drawing call finished; null for an empty bitmap.
  const std::uint32_t* Bits() const {
    // GdiFlush lets drawing still queued in GDI reach the bits before the caller reads them.
    if (bits_) ::GdiFlush();
    return bits_;
  }

  void FillRect(const Rect& r, Color brush) override {
    if (!dc_) return;
    RECT rc;
    if (!ClampBox(r, rc)) return;
    ::FillRect(dc_, &rc, UseBrush(brush));
  }

  void Rectangle(const Rect& r, Color pen, Color brush) override {
    if (!dc_) return;
    RECT rc;
    if (!ClampBox(r, rc)) return;
    UsePen(pen);
    UseBrush(brush);
    ::Rectangle(dc_, rc.left, rc.top, rc.right, rc.bottom);
  }

  void Ellipse(const Rect& r, Color pen, Color brush) override {
    // A box lying wholly right of, below, left of or above the bitmap draws nothing.
    if (!dc_ || r.Right <= 0 || r.Bottom <= 0 || r.Left >= width_ || r.Top >= height_) return;
    // Both corners must lie within 65536 pixels of the bitmap for GDI to draw; otherwise the
    // ellipse is filled row by row.
    if (WithinGdiRange(r.Left, r.Top) && WithinGdiRange(r.Right, r.Bottom)) {
      UsePen(pen);
      UseBrush(brush);
      ::Ellipse(dc_, r.Left, r.Top, r.Right, r.Bottom);
    } else {
      HugeEllipse(r, pen, brush);
    }
  }

  void Line(int x1, int y1, int x2, int y2, Color pen) override {
    if (!dc_ || (x1 == x2 && y1 == y2)) return;
    long long ax = x1, ay = y1, bx = x2, by = y2;
    if (x1 == x2 || y1 == y2) {
      // Axis-aligned: clamping the ends just outside the bitmap changes no visible pixel.
      if (x1 == x2 && (x1 < 0 || x1 >= width_)) return;
      if (y1 == y2 && (y1 < 0 || y1 >= height_)) return;
      // A horizontal line from -1000000000 to 1000000000 on a 100-pixel-wide bitmap is drawn from
      // -2 to 102. An end inside the bitmap stays where it is, so LineTo still leaves it out.
      ax = Clamp(ax, -2, width_ + 2), bx = Clamp(bx, -2, width_ + 2);
      ay = Clamp(ay, -2, height_ + 2), by = Clamp(by, -2, height_ + 2);
    } else if (!WithinGdiRange(x1, y1) || !WithinGdiRange(x2, y2)) {
      // A slanted line with a far end is cut down to the band just outside the bitmap before GDI
      // sees it; a line that misses the band is not drawn.
      if (!ClipSlanted(ax, ay, bx, by)) return;
    }
    UsePen(pen);
    ::MoveToEx(dc_, static_cast<int>(ax), static_cast<int>(ay), nullptr);
    ::LineTo(dc_, static_cast<int>(bx), static_cast<int>(by));
  }

  void DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) override {
    // Text that starts right of or below the bitmap is skipped. The long long sums keep x + cx
    // from overflowing when testing for text that ends left of or above it.
    if (!dc_ || text.empty() || x >= width_ || y >= height_) return;
    const Size extent = TextExtent(text);
    if (static_cast<long long>(x) + extent.cx <= 0 || static_cast<long long>(y) + extent.cy <= 0) return;
    UseFont();
    ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ::SetTextColor(dc_, Resolve(font));
    if (opaque) {
      ::SetBkMode(dc_, OPAQUE);
      ::SetBkColor(dc_, Resolve(brush));
    } else {
      ::SetBkMode(dc_, TRANSPARENT);
    }
    ::ExtTextOutW(dc_, x, y, 0, nullptr, reinterpret_cast<const wchar_t*>(text.data()),
                  static_cast<UINT>(text.size()), nullptr);
  }

  // Text is measured in the message font, which the first call selects; empty text measures zero.
  Size TextExtent(const std::u16string& text) override {
    if (!dc_ || text.empty()) return {};
    UseFont();
    SIZE s{};
    ::GetTextExtentPoint32W(dc_, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                            &s);
    return {s.cx, s.cy};
  }

  Color Pixel(int x, int y) const override {
    // 0xFFFFFFFF means no pixel; a pixel read from the bitmap always has a zero top byte, so the
    // DIB value 0x00112233 comes back as 0x00332211.
    if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFFu;
    ::GdiFlush();
    const std::uint32_t v =
        bits_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    // The DIB holds 0x00RRGGBB; colours are 0x00BBGGRR.
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
  }

 private:
  bool WithinGdiRange(long long x, long long y) const {
    // On an 800 x 600 bitmap, x may run from -65536 to 66336 and y from -65536 to 65936.
    return x >= -kGdiSafe && y >= -kGdiSafe && x <= width_ + kGdiSafe && y <= height_ + kGdiSafe;
  }

  // A box with sides more than two pixels outside moved to two pixels outside:
  // the outline ring and the fill look the same inside the bitmap.
  bool ClampBox(const Rect& r, RECT& rc) const {
    if (r.Right <= 0 || r.Bottom <= 0 || r.Left >= width_ || r.Top >= height_ || r.Left >= r.Right ||
        r.Top >= r.Bottom)
      return false;
    rc.left = Clamp(r.Left, -2, width_ + 2);
    rc.top = Clamp(r.Top, -2, height_ + 2);
    rc.right = Clamp(r.Right, -2, width_ + 2);
    rc.bottom = Clamp(r.Bottom, -2, height_ + 2);
    return true;
  }

  // Cuts a slanted line to just outside the bitmap (Liang-Barsky). The end
  // point keeps being excluded only when it was inside; it is outside here.
  bool ClipSlanted(long long& ax, long long& ay, long long& bx, long long& by) const {
    // Points on the line are x0 + t * dx, y0 + t * dy, and each axis narrows the kept range
    // t0..t1. On a 100 x 100 bitmap, (-200000, 50) to (200000, 51) keeps t from 0.499995 to
    // 0.500255, which rounds to (-2, 50) to (102, 51).
    const long double x0 = ax, y0 = ay, dx = static_cast<long double>(bx - ax),
                      dy = static_cast<long double>(by - ay);
    long double t0 = 0, t1 = 1;
    const long double lo[2] = {-2, -2},
                      hi[2] = {static_cast<long double>(width_ + 2), static_cast<long double>(height_ + 2)};
    const long double p[2] = {x0, y0}, d[2] = {dx, dy};
    for (int k = 0; k < 2; ++k) {
      // A line parallel to this axis is kept only if it runs inside the axis's band from -2 to
      // size + 2.
      if (d[k] == 0) {
        if (p[k] < lo[k] || p[k] > hi[k]) return false;
        continue;
      }
      long double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      // An empty range means the line misses the band around the bitmap entirely.
      if (t0 > t1) return false;
    }
    const long long nax = std::llround(x0 + t0 * dx), nay = std::llround(y0 + t0 * dy);
    const long long nbx = std::llround(x0 + t1 * dx), nby = std::llround(y0 + t1 * dy);
    ax = nax, ay = nay, bx = nbx, by = nby;
    // Rounding can collapse a short piece to one point, and that point is not drawn.
    return !(ax == bx && ay == by);
  }

  // An ellipse whose box GDI cannot take: filled row by row, the outline being
  // the pixels with a 4-neighbour outside.
  void HugeEllipse(const Rect& r, Color pen, Color brush) {
    // The centre and half-axes come from the box; a box with no width or height draws nothing.
    const long double cx = (static_cast<long double>(r.Left) + r.Right) / 2;
    const long double cy = (static_cast<long double>(r.Top) + r.Bottom) / 2;
    const long double a = (static_cast<long double>(r.Right) - r.Left) / 2;
    const long double b = (static_cast<long double>(r.Bottom) - r.Top) / 2;
    if (a <= 0 || b <= 0) return;
    struct Span {
      long long l = 1, r = 0;  // empty when l > r
    };
    // span(y) holds the pixels whose centres x + 0.5 lie inside the ellipse along row y's centre
    // line; rows outside the ellipse get the empty span l = 1, r = 0. For the box 0, 0, 4, 4, rows
    // 0 to 3 give 1..2, 0..3, 0..3 and 1..2.
    const auto span = [&](long long y) {
      Span s;
      const long double v = (y + 0.5L - cy) / b;
      if (v <= -1 || v >= 1) return s;
      const long double half = a * std::sqrt(1 - v * v);
      s.l = static_cast<long long>(std::ceil(cx - half - 0.5L));
      s.r = static_cast<long long>(std::floor(cx + half - 0.5L));
      return s;
    };
    // The fill uses the cached brush. The outline gets a temporary brush, freed at the end,
    // because rows are painted with FillRect rather than a pen.
    HBRUSH fill = UseBrush(brush);
    HBRUSH ring = Counted(::CreateSolidBrush(Resolve(pen)));
    const auto paint = [&](long long l, long long rr, long long y, HBRUSH with) {
      // Only x needs limiting to 0..width_ - 1, because the loop visits only rows inside the
      // bitmap.
      l = std::max(l, 0LL), rr = std::min(rr, static_cast<long long>(width_) - 1);
      if (l > rr) return;
      RECT rc{static_cast<LONG>(l), static_cast<LONG>(y), static_cast<LONG>(rr + 1),
              static_cast<LONG>(y + 1)};
      ::FillRect(dc_, &rc, with);
    };
    const long long y0 = std::max<long long>(r.Top, 0), y1 = std::min<long long>(r.Bottom, height_);
    for (long long y = y0; y < y1; ++y) {
      const Span s = span(y);
      if (s.l > s.r) continue;
      // The whole row is filled first, then outline is painted over its ends.
      paint(s.l, s.r, y, fill);
      const Span up = span(y - 1), down = span(y + 1);
      // A pixel is inside when the rows above and below also cover it and it is not an end of its
      // own row. In the 4 x 4 example, row 1 keeps 1..2 inside with outline at 0 and 3, while rows
      // 0 and 3 are outline throughout.
      const long long il = std::max({up.l, down.l, s.l + 1}), ir = std::min({up.r, down.r, s.r - 1});
      if (il > ir) {
        paint(s.l, s.r, y, ring);
      } else {
        paint(s.l, il - 1, y, ring);
        paint(ir + 1, s.r, y, ring);
      }
    }
    FreeObject(ring);
  }

  void UsePen(Color c) {
    // Pens are cached by colour value; a new pen is selected before the old one is freed, because
    // the old one is still in the DC until then.
    if (pen_ && penColor_ == c) return;
    HPEN pen = Counted(::CreatePen(PS_SOLID, 1, Resolve(c)));
    ::SelectObject(dc_, pen);
    FreeObject(pen_);
    pen_ = pen;
    penColor_ = c;
  }

  HBRUSH UseBrush(Color c) {
    // Works the same way as UsePen, and returns the handle so that FillRect and HugeEllipse can
    // paint with it directly.
    if (brush_ && brushColor_ == c) return brush_;
    HBRUSH brush = Counted(::CreateSolidBrush(Resolve(c)));
    ::SelectObject(dc_, brush);
    FreeObject(brush_);
    brush_ = brush;
    brushColor_ = c;
    return brush_;
  }

  void UseFont() {
    // The font is created once per surface from the system message font and kept until Release.
    if (font_) return;
    LOGFONTW lf = MessageFont();
    font_ = Counted(::CreateFontIndirectW(&lf));
    ::SelectObject(dc_, font_);
  }

  void Release() {
    // The originals go back into the DC first, so none of this surface's objects is selected when
    // it is deleted. Every handle is then nulled, so nothing is freed twice.
    if (dc_) {
      if (oldBitmap_) ::SelectObject(dc_, oldBitmap_);
      if (oldPen_) ::SelectObject(dc_, oldPen_);
      if (oldBrush_) ::SelectObject(dc_, oldBrush_);
      if (oldFont_) ::SelectObject(dc_, oldFont_);
    }
    FreeObject(pen_);
    FreeObject(brush_);
    FreeObject(font_);
    FreeDC(dc_);
    FreeObject(bitmap_);
    pen_ = nullptr, brush_ = nullptr, font_ = nullptr, dc_ = nullptr, bitmap_ = nullptr, bits_ = nullptr;
  }

  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  HFONT font_ = nullptr;
  Color penColor_ = 0, brushColor_ = 0;
};

// ---------------------------------------------------------------------------
const wchar_t kAppClass[] = L"CanvasProgramsApplication";
// Initialize registers all three class names, and Finalize unregisters them.
const wchar_t kFormClass[] = L"CanvasProgramsForm";
const wchar_t kImageClass[] = L"CanvasProgramsImage";

// Control ids start above IDOK and IDCANCEL.
constexpr int kFirstControlId = 100;
// Posted to an image whose picture changed; see Window::pictureChanged.
constexpr UINT kPictureChangedMessage = WM_APP + 1;

class WidgetSetImpl;
// AppProc is static, so timer ticks reach the instance only through this pointer; only one
// initialized instance at a time is served.
WidgetSetImpl* current = nullptr;

class WidgetSetImpl final : public WidgetSet {
 public:
  // Finalize is written so that calling it again after an explicit call frees nothing twice.
  ~WidgetSetImpl() override { Finalize(); }

  // A second call returns at once. The three classes share one WNDCLASSEXW, so each keeps the
  // fields set for the class before it unless they are changed: the image class inherits the
  // cursor and the button-face background, which ImageProc skips erasing when the picture covers
  // the client area.
  void Initialize(const std::string& appTitle) override {
    if (appWindow_) return;
    instance_ = ::GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);

    HICON appIcon = ::LoadIconW(instance_, L"MAINICON");
    if (!appIcon) appIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = instance_;
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = appIcon;
    wc.lpfnWndProc = AppProc;
    wc.lpszClassName = kAppClass;
    if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register the application window class");

    wc.lpfnWndProc = FormProc;
    wc.lpszClassName = kFormClass;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // By the system convention, a background brush given as a colour index plus one names that
    // system colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register the form window class");

    wc.lpfnWndProc = ImageProc;
    wc.lpszClassName = kImageClass;
    wc.style = 0;
    wc.hIcon = nullptr;
    if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register the image window class");
    classesRegistered_ = true;

    current = this;
    // A hidden, zero-size popup that is never shown; it only receives WM_TIMER for every timer.
    appWindow_ = ::CreateWindowExW(0, kAppClass, Widen(appTitle).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                   nullptr, instance_, nullptr);
    if (!appWindow_) throw std::runtime_error("Cannot create the application window");

    LOGFONTW lf = MessageFont();
    // One font shared by every button.
    messageFont_ = Counted(::CreateFontIndirectW(&lf));
  }

  void Finalize() override {
    // Timers are killed while the window they were set on still exists. Every handle is nulled
    // after it is freed, so a repeated call does nothing more.
    for (auto& [id, sink] : timers_) ::KillTimer(appWindow_, id);
    timers_.clear();
    if (appWindow_) ::DestroyWindow(appWindow_);
    appWindow_ = nullptr;
    FreeObject(messageFont_);
    messageFont_ = nullptr;
    FreeIcon(bigIcon_);
    FreeIcon(smallIcon_);
    bigIcon_ = smallIcon_ = nullptr;
    if (classesRegistered_) {
      ::UnregisterClassW(kImageClass, instance_);
      ::UnregisterClassW(kFormClass, instance_);
      ::UnregisterClassW(kAppClass, instance_);
      classesRegistered_ = false;
    }
    if (current == this) current = nullptr;
  }

  // The old icons are freed before the new ones are made. Each open form is sent the new icons,
  // and CreateForm sends them to later forms.
  void SetApplicationIcon(const std::string& ico) override {
    FreeIcon(bigIcon_);
    FreeIcon(smallIcon_);
    bigIcon_ = IconFromFile(ico, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
    smallIcon_ = IconFromFile(ico, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
    for (HWND form : forms_) ApplyIcons(form);
  }

  Window* CreateForm(const FormParams& p, FormSink* sink) override {
    // WS_CLIPCHILDREN keeps the form's painting off its controls. WS_EX_CONTROLPARENT lets Tab
    // move into child windows under IsDialogMessage.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    // Starting from 0, 0, AdjustWindowRectEx grows the client rectangle by the frame, so right -
    // left and bottom - top are the outer size that gives exactly ClientWidth x ClientHeight
    // inside.
    RECT r{0, 0, p.ClientWidth, p.ClientHeight};
    ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
    auto* w = new Window(Window::Kind::Form);
    w->form = sink;
    // The form is created without WS_VISIBLE, so it stays hidden until ShowWindow. w travels as
    // the creation parameter, and FormProc stores it at WM_NCCREATE.
    w->hwnd = ::CreateWindowExW(exStyle, kFormClass, Widen(p.Caption).c_str(), style, p.Left, p.Top,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance_, w);
    if (!w->hwnd) {
      delete w;
      throw std::runtime_error("Cannot create the window \"" + p.Caption + "\"");
    }
    // forms_ decides which windows Dispatch passes to IsDialogMessageW and which windows receive
    // new icons.
    forms_.insert(w->hwnd);
    ApplyIcons(w->hwnd);
    return w;
  }

  Window* CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) override {
    DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    // A negative TabOrder leaves the button out of the Tab sequence.
    if (p.TabOrder >= 0) style |= WS_TABSTOP;
    auto* w = CreateChild(parent, L"BUTTON", p, style, Window::Kind::Button);
    w->button = sink;
    ::SendMessageW(w->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_), FALSE);
    return w;
  }

  Window* CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) override {
    auto* w = CreateChild(parent, kImageClass, p, WS_CHILD | WS_VISIBLE, Window::Kind::Image);
    w->image = sink;
    return w;
  }

  void DestroyWindow(Window* w) override {
    if (!w) return;
    // The form is dropped from forms_ before its window goes. The IsWindow check covers a child
    // window already destroyed together with its parent; w is deleted either way, so the caller
    // must not use it again.
    forms_.erase(w->hwnd);
    // The window procedure sees no Window any more while it goes.
    if (::IsWindow(w->hwnd)) {
      ::SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, 0);
      ::DestroyWindow(w->hwnd);
    }
    delete w;
  }

  void ShowWindow(Window* w) override {
    // SW_SHOWNORMAL shows the window and also restores it if it was minimized or maximized.
    if (w) ::ShowWindow(w->hwnd, SW_SHOWNORMAL);
  }

  void Invalidate(Window* w) override {
    // Non-image windows get their whole client area invalidated, without erasing. Images defer the
    // redraw: the picture is marked changed and one reminder is posted, so a Repaint that comes
    // first redraws only the changed pixels.
    if (!w) return;
    if (w->kind != Window::Kind::Image) {
      ::InvalidateRect(w->hwnd, nullptr, FALSE);
      return;
    }
    // A whole-area paint is already pending and will show the new picture.
    if (w->wholeInvalid) return;
    w->pictureChanged = true;
    if (!w->reminderPosted)
      w->reminderPosted = ::PostMessageW(w->hwnd, kPictureChangedMessage, 0, 0) != FALSE;
    // Without a queued reminder the change would never be shown, so the whole area is invalidated
    // at once.
    if (!w->reminderPosted) InvalidateWhole(w);
  }

  // An image's picture when it is one of ours; null for other windows.
  static const Surface* PictureOf(const Window* w) {
    return w && w->image ? dynamic_cast<const Surface*>(w->image->Picture()) : nullptr;
  }

  static void InvalidateWhole(Window* w) {
    w->pictureChanged = false;
    w->wholeInvalid = true;
    ::InvalidateRect(w->hwnd, nullptr, FALSE);
  }

  void Repaint(Window* w) override {
    if (!w) return;
    const Surface* picture = PictureOf(w);
    // With no usable picture, or a whole-area paint pending, the full window is redrawn
    // synchronously.
    if (!picture || !picture->Bits() || w->wholeInvalid) {
      ::RedrawWindow(w->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return;
    }
    w->pictureChanged = false;
    // The box covers the pixels that differ from what was last painted; a box whose Left is not
    // below its Right is empty.
    const Rect box = w->shown.Changed(picture->Bits(), picture->Width(), picture->Height(), picture->Width());
    if (box.Left < box.Right) {
      const RECT r{box.Left, box.Top, box.Right, box.Bottom};
      ::RedrawWindow(w->hwnd, &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    } else {
      ::UpdateWindow(w->hwnd);  // what else is invalid still paints now
    }
  }

  WindowInfo GetWindowInfo(Window* w) override {
    WindowInfo info;
    if (!w) return info;
    RECT frame{}, client{};
    ::GetWindowRect(w->hwnd, &frame);
    ::GetClientRect(w->hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(w->hwnd, &origin);
    info.Frame = {frame.left, frame.top, frame.right, frame.bottom};
    // Client is in screen coordinates: a client origin at (108, 131) with a 400 x 300 client area
    // gives 108, 131, 508, 431.
    info.Client = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    wchar_t buf[512];
    // Captions are cut to 511 characters; a failed read returns 0, which gives an empty string.
    const int n = ::GetWindowTextW(w->hwnd, buf, 512);
    info.Caption = Narrow(buf, n);
    info.Visible = ::IsWindowVisible(w->hwnd) != FALSE;
    return info;
  }

  std::unique_ptr<DrawingSurface> GrabWindow(Window* w) override {
    RECT client{};
    if (w) ::GetClientRect(w->hwnd, &client);
    // With a null window the client stays zero, the surface has no DC, and the window is never
    // touched.
    auto grab = std::make_unique<Surface>(client.right, client.bottom);
    if (grab->DC()) {
      HDC src = ::GetDC(w->hwnd);
      ::BitBlt(grab->DC(), 0, 0, client.right, client.bottom, src, 0, 0, SRCCOPY);
      ::ReleaseDC(w->hwnd, src);
    }
    return grab;
  }

  std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override {
    return std::make_unique<Surface>(width, height);
  }

  TimerId StartTimer(unsigned intervalMs, TimerSink* sink) override {
    // 0 means failure, because ids start at 1. The counter advances even when SetTimer fails.
    if (!appWindow_) return 0;
    // Ids are never reused, so a tick of a stopped timer finds no sink.
    const UINT_PTR id = nextTimerId_++;
    if (!::SetTimer(appWindow_, id, intervalMs, nullptr)) return 0;
    timers_[id] = sink;
    return id;
  }

  void StopTimer(TimerId id) override {
    // An id that is unknown or already stopped returns here without touching the window system.
    if (timers_.erase(id) == 0) return;
    // A WM_TIMER of this id still queued finds no sink and is dropped in Tick.
    ::KillTimer(appWindow_, id);
  }

  void Run() override {
    // ProcessMessages may already have taken WM_QUIT out of the queue. Waiting for it here would
    // block forever, so the remembered quit is consumed instead.
    if (quitSeen_) {
      quitSeen_ = false;
      return;
    }
    MSG msg;
    for (;;) {
      const BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
      // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop.
      if (r == 0 || r == -1) break;
      Dispatch(msg);
    }
  }

  void ProcessMessages() override {
    MSG msg;
    // Handles only what is already queued and never waits. At WM_QUIT it stops and leaves the rest
    // of the queue for Run.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitSeen_ = true;
        break;
      }
      Dispatch(msg);
    }
  }

  // Posts WM_QUIT to this thread's queue; Run returns once it takes that message.
  void Terminate() override { ::PostQuitMessage(0); }

  void ShowMessageBox(const std::string& title, const std::string& text) override {
    ::MessageBoxW(::GetActiveWindow(), Widen(text).c_str(), Widen(title).c_str(), MB_OK);
  }

 private:
  Window* CreateChild(Window* parent, const wchar_t* cls, const ControlParams& p, DWORD style,
                      Window::Kind kind) {
    // A null parent throws before any window is made. Control ids come from one counter shared by
    // all forms.
    if (!parent) throw std::runtime_error("A control needs a parent window");
    auto* w = new Window(kind);
    w->hwnd = ::CreateWindowExW(
        0, cls, Widen(p.Caption).c_str(), style, p.Left, p.Top, p.Width, p.Height, parent->hwnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextControlId_++)), instance_, nullptr);
    if (!w->hwnd) {
      delete w;
      throw std::runtime_error("Cannot create the control \"" + p.Caption + "\"");
    }
    ::SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    return w;
  }

  void ApplyIcons(HWND form) {
    if (bigIcon_) ::SendMessageW(form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    if (smallIcon_) ::SendMessageW(form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  }

  // The image of an ICO file best suited to cx x cy. The file's directory
  // becomes a resource directory (offsets replaced by ids) for the lookup.
  static HICON IconFromFile(const std::string& ico, int cx, int cy) {
    // Entry i gets id i + 1 in place of its offset, so the id the system picks leads back to
    // entries[id - 1]: with three images, id 2 selects the second.
    const std::vector<IcoEntry> entries = IcoDirectory(ico);
    if (entries.empty()) return nullptr;
    const size_t count = entries.size();
    std::vector<BYTE> dir(6 + 14 * count);
    std::memcpy(dir.data(), ico.data(), 6);
    for (size_t i = 0; i < count; ++i) {
      BYTE* e = dir.data() + 6 + 14 * i;
      std::memcpy(e, ico.data() + 6 + 16 * i, 12);  // sizes, colours, planes, bits, bytes in image
      const WORD id = static_cast<WORD>(i + 1);
      std::memcpy(e + 12, &id, 2);
    }
    const int id = ::LookupIconIdFromDirectoryEx(dir.data(), TRUE, cx, cy, LR_DEFAULTCOLOR);
    if (id < 1 || static_cast<size_t>(id) > count) return nullptr;
    const IcoEntry& chosen = entries[static_cast<size_t>(id - 1)];
    if (chosen.size == 0) return nullptr;
    std::vector<BYTE> image(ico.begin() + static_cast<std::ptrdiff_t>(chosen.offset),
                            ico.begin() + static_cast<std::ptrdiff_t>(chosen.offset + chosen.size));
    // The chosen image's bytes go in as one icon resource; Counted adds the icon to the tally that
    // FreeIcon balances.
    return Counted(::CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                              0x00030000, cx, cy, LR_DEFAULTCOLOR));
  }

  void Dispatch(MSG& msg) {
    // Messages for any window inside a form go through IsDialogMessageW on that form first, which
    // handles Tab, Space and Enter and then skips translation. Messages without a window go
    // straight to dispatch.
    HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && forms_.count(root) && ::IsDialogMessageW(root, &msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }

  void Tick(UINT_PTR id) {
    const auto it = timers_.find(id);
    // A tick for an id that has been stopped finds nothing and is dropped.
    if (it != timers_.end()) it->second->Tick();
  }

  static LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
      if (msg == WM_TIMER && current) {
        // For WM_TIMER, wParam carries the id that SetTimer was given.
        current->Tick(wp);
        return 0;
      }
    } catch (...) {
      // Nothing may unwind through the system's frames.
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }

  // Gives the focus to the form's last focused control, else its first tab stop.
  static bool FocusControl(HWND form, Window* w) {
    // The remembered control is used only while it is still a window and still a child of this
    // form; GetNextDlgTabItem with null gives the first tab stop. Returns false when there is
    // nothing to focus.
    HWND target = w->lastFocus;
    if (!target || !::IsWindow(target) || !::IsChild(form, target))
      target = ::GetNextDlgTabItem(form, nullptr, FALSE);
    if (!target || !::IsChild(form, target)) return false;
    ::SetFocus(target);
    return true;
  }

  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
      // WM_NCCREATE is the first message that carries the creation parameter. Messages before it
      // find no Window and go to DefWindowProcW.
      if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      }
      Window* w = WindowOf(hwnd);
      if (w) {
        switch (msg) {
          case WM_CLOSE:
            if (w->form) w->form->CloseRequested();
            // Returning without calling DefWindowProcW keeps the window from being destroyed;
            // closing is left to the sink.
            return 0;
          case WM_COMMAND:
            // A click carries the button's window in lParam; commands from menus or accelerators
            // have lParam 0 and fall through to default handling.
            if (HIWORD(wp) == BN_CLICKED && lp) {
              Window* b = WindowOf(reinterpret_cast<HWND>(lp));
              if (b && b->kind == Window::Kind::Button && b->button) b->button->Clicked();
              return 0;
            }
            break;
          case DM_GETDEFID: {
            // Enter clicks the focused button.
            HWND focus = ::GetFocus();
            Window* b = focus && ::IsChild(hwnd, focus) ? WindowOf(focus) : nullptr;
            // IsDialogMessageW asks this question when Enter is pressed. Answering with the
            // focused button's id makes that button the one clicked; 0 means there is no default
            // button.
            if (b && b->kind == Window::Kind::Button) return MAKELRESULT(::GetDlgCtrlID(focus), DC_HASDEFID);
            return 0;
          }
          case WM_ACTIVATE:
            // Deactivation remembers the focused control. On activation, returning 0 after setting
            // the focus keeps DefWindowProcW from moving the focus to the form itself.
            if (LOWORD(wp) == WA_INACTIVE) {
              HWND focus = ::GetFocus();
              if (focus && ::IsChild(hwnd, focus)) w->lastFocus = focus;
            } else if (FocusControl(hwnd, w)) {
              return 0;
            }
            break;
          case WM_SETFOCUS:
            // Focus given to the form itself is passed on to one of its controls.
            FocusControl(hwnd, w);
            return 0;
          default:
            break;
        }
      }
    } catch (...) {
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }

  static LRESULT CALLBACK ImageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
      Window* w = WindowOf(hwnd);
      const Surface* picture = PictureOf(w);
      switch (msg) {
        case WM_ERASEBKGND: {
          RECT client{};
          ::GetClientRect(hwnd, &client);
          // Covered by the picture: no erase, no flicker.
          if (picture && picture->Width() >= client.right && picture->Height() >= client.bottom) return 1;
          break;
        }
        case kPictureChangedMessage:
          if (w) {
            // Clears the flag so the next Invalidate can post again, and invalidates everything
            // only if no Repaint or full paint has shown the change in the meantime.
            w->reminderPosted = false;
            if (w->pictureChanged) InvalidateWhole(w);
          }
          return 0;
        case WM_PAINT: {
          PAINTSTRUCT ps;
          HDC dc = ::BeginPaint(hwnd, &ps);  // validates the whole window
          if (w) {
            w->wholeInvalid = false;
            RECT client{};
            ::GetClientRect(hwnd, &client);
            // Only a paint that covers the whole client area is known to have shown the changed
            // picture.
            if (ps.rcPaint.left <= 0 && ps.rcPaint.top <= 0 && ps.rcPaint.right >= client.right &&
                ps.rcPaint.bottom >= client.bottom)
              w->pictureChanged = false;
          }
          if (picture && picture->DC()) {
            const RECT& r = ps.rcPaint;
            ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture->DC(), r.left, r.top,
                     SRCCOPY);
            // Records what the screen now holds for these pixels, which the next Repaint compares
            // against.
            if (w && picture->Bits())
              w->shown.Painted(picture->Bits(), picture->Width(), picture->Height(), picture->Width(),
                               {r.left, r.top, r.right, r.bottom});
          }
          ::EndPaint(hwnd, &ps);
          return 0;
        }
        default:
          break;
      }
    } catch (...) {
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }

  HINSTANCE instance_ = nullptr;
  // Non-null exactly between a successful Initialize and Finalize; StartTimer refuses to run
  // without it.
  HWND appWindow_ = nullptr;
  bool classesRegistered_ = false;
  HFONT messageFont_ = nullptr;
  HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
  // The top-level form windows, used by Dispatch and by the icon updates.
  std::set<HWND> forms_;
  std::map<UINT_PTR, TimerSink*> timers_;
  // Starts at 1, so a returned 0 can only mean failure.
  UINT_PTR nextTimerId_ = 1;
  int nextControlId_ = kFirstControlId;
  // Set when ProcessMessages meets WM_QUIT, and consumed by the next Run.
  bool quitSeen_ = false;
};

}  // namespace

// Returns a copy, so later creations and frees do not change a value already read.
GdiObjectCount GdiObjects() { return gdiCount; }

}  // namespace win32

// The widget set comes back uninitialized; forms and timers work only after Initialize.
std::unique_ptr<WidgetSet> CreateWidgetSet() { return std::make_unique<win32::WidgetSetImpl>(); }

}  // namespace ws
