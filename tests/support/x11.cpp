/*
 * Talks to the X server for GUI tests, partly over xcb and partly through xdotool and xwininfo,
 * which are run with RunCommand. Most calls open their own short-lived Connection. HoldDisplay
 * keeps one open for the rest of the process, and ScreenGrabber and CoveringWindow each keep
 * theirs for their own lifetime. Screen pixels become 0xRRGGBB through FormatOf's channel masks
 * and pixmap format, with each channel shifted down and widened to 8 bits. ShownColours and
 * CoveringWindow map colours the other way, to predict or to paint them. Where a request must have
 * taken effect before the next step, a GetInputFocus round trip waits for the server.
 */
#include "x11.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "process.h"

namespace testsupport {

namespace {

using namespace std::chrono_literals;
// Limit for each single run of xdotool or xwininfo.
constexpr auto kToolTimeout = 10s;

// With null arguments xcb_connect uses $DISPLAY. Failure shows in xcb_connection_has_error rather
// than as a null pointer, so callers check Ok before any request. The connection is closed when
// the object is destroyed.
struct Connection {
  Connection() : c(xcb_connect(nullptr, nullptr)) {}
  ~Connection() { xcb_disconnect(c); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool Ok() const { return xcb_connection_has_error(c) == 0; }
  xcb_screen_t* Screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
  xcb_connection_t* c;
};

// xcb replies are malloc'd by the library, so they are freed with std::free; a failed request
// gives a null reply.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* p) {
  return Reply<T>(p, &std::free);
}

// With only_if_exists 0 the server creates the atom if needed; XCB_ATOM_NONE is returned only when
// no reply comes.
xcb_atom_t Atom(const Connection& conn, const char* name) {
  auto r = Own(xcb_intern_atom_reply(conn.c, xcb_intern_atom(conn.c, 0, std::strlen(name), name), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string Hex(WindowId id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", id);
  return buf;
}

// Needs at least two argv entries, which are named in the error along with the exit status and
// stderr.
void Tool(const std::vector<std::string>& argv) {
  const CommandResult r = RunCommand(argv, kToolTimeout);
  if (!r.Ok())
    throw std::runtime_error(argv[0] + " " + argv[1] + " failed (" + r.Status.Describe() + "): " + r.Err);
}

// An extended regular expression that matches exactly this text.
std::string ExactPattern(const std::string& text) {
  std::string p = "^";
  for (char ch : text) {
    // Example: "Form1.x" becomes "^Form1\.x$", so a dot in a name is matched literally.
    if (std::strchr(".[]{}()\\*+?|^$", ch)) p += '\\';
    p += ch;
  }
  return p + "$";
}

// Position of the lowest set bit, e.g. 0xFF00 gives 8; a zero mask gives 0.
int Shift(std::uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

}  // namespace

// Writes a binary P6 header and then 3 bytes per pixel taken from 0xRRGGBB; any higher bits are
// dropped. Returns false if the file cannot be opened or closed.
bool Image::SavePpm(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width_, height_);
  for (std::uint32_t p : pixels_) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

// Returns an empty string on success and a message otherwise. It retries every 100 ms for up to 5
// s, for a server that has just been started. Once a connection is held, later calls return at
// once.
std::string HoldDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "$DISPLAY is not set: these tests need an X server (e.g. Xvfb)";
  static std::unique_ptr<Connection> held;  // closed at exit
  if (held) return "";
  WaitUntil(
      [] {
        held = std::make_unique<Connection>();
        if (held->Ok()) return true;
        held.reset();
        return false;
      },
      5s, 100ms);
  return held ? "" : std::string("cannot open display ") + display;
}

std::string DisplayProblem() { return HoldDisplay(); }

bool DisplayAvailable() { return HoldDisplay().empty(); }

// --onlyvisible skips unmapped windows. With a pid, --all requires both the pid and the name to
// match. The search repeats every 100 ms until the timeout.
std::optional<WindowId> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout, pid_t pid) {
  std::vector<std::string> argv{"xdotool", "search", "--onlyvisible"};
  if (pid > 0) argv.insert(argv.end(), {"--all", "--pid", std::to_string(pid)});
  argv.insert(argv.end(), {"--name", ExactPattern(name)});
  std::optional<WindowId> found;
  WaitUntil(
      [&] {
        const CommandResult r = RunCommand(argv, kToolTimeout);
        std::istringstream ids(r.Out);
        unsigned long id;
        while (ids >> id) {
          // xdotool matches without regard to case; the name must be exact.
          const CommandResult n = RunCommand({"xdotool", "getwindowname", std::to_string(id)}, kToolTimeout);
          // getwindowname prints the name followed by a newline, which is why the newline is added
          // before comparing.
          if (n.Ok() && n.Out == name + "\n") {
            found = static_cast<WindowId>(id);
            return true;
          }
        }
        return false;
      },
      timeout, 100ms);
  return found;
}

// Reads xwininfo's text output line by line. A key that never appears leaves that field at its
// WindowGeometry default, and a failed run gives nullopt.
std::optional<WindowGeometry> GetGeometry(WindowId id) {
  const CommandResult r = RunCommand({"xwininfo", "-id", Hex(id)}, kToolTimeout);
  if (!r.Ok()) return std::nullopt;
  WindowGeometry g;
  std::istringstream in(r.Out);
  std::string line;
  const auto value = [&](const char* key, int& out) {
    const auto at = line.find(key);
    if (at != std::string::npos) out = std::atoi(line.c_str() + at + std::strlen(key));
  };
  while (std::getline(in, line)) {
    value("Absolute upper-left X:", g.X);
    value("Absolute upper-left Y:", g.Y);
    value("Width:", g.Width);
    value("Height:", g.Height);
    if (line.find("Map State:") != std::string::npos)
      g.Viewable = line.find("IsViewable") != std::string::npos;
  }
  return g;
}

namespace {

// The root visual's channel masks and the pixel layout of its depth.
struct ScreenFormat {
  std::uint32_t Masks[3] = {};  // red, green, blue
  int BitsPerPixel = 0, ScanlinePad = 32;
  bool MsbFirst = false;
};

// Finds the root visual among the allowed depths and the pixmap format of the root depth. It
// throws unless there is a visual and the format is 16 or 32 bits per pixel, so 24-bit formats are
// refused.
ScreenFormat FormatOf(const Connection& conn) {
  xcb_screen_t* screen = conn.Screen();
  const xcb_visualtype_t* visual = nullptr;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) visual = v.data;
  ScreenFormat f;
  const xcb_setup_t* setup = xcb_get_setup(conn.c);
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == screen->root_depth) {
      f.BitsPerPixel = it.data->bits_per_pixel;
      f.ScanlinePad = it.data->scanline_pad;
    }
  if (!visual || (f.BitsPerPixel != 32 && f.BitsPerPixel != 16))
    throw std::runtime_error("GrabScreen: only 16- and 32-bit TrueColor screens");
  f.Masks[0] = visual->red_mask;
  f.Masks[1] = visual->green_mask;
  f.Masks[2] = visual->blue_mask;
  f.MsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  return f;
}

int Bits(std::uint32_t mask) {
  int n = 0;
  // Each step clears the lowest set bit, e.g. 0xF800 counts 5.
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// A channel of `bits` bits widened to 8, the high bits repeated below.
std::uint32_t Widen(std::uint32_t v, int bits) {
  // Wider channels keep their top 8 bits, e.g. a 10-bit channel is shifted right by 2.
  if (bits >= 8) return v >> (bits - 8);
  std::uint32_t out = 0;
  // Example, 5 bits of 22 (10110): the first step gives 176 (10110000), the next adds 176 >> 5 =
  // 5, and the result is 181, close to 22 * 255 / 31.
  for (int filled = 0; filled < 8; filled += bits) out |= (v << 8 >> filled) >> bits;
  return out & 0xFF;
}

std::uint32_t ToRgb(std::uint32_t pixel, const ScreenFormat& f) {
  std::uint32_t rgb = 0;
  // Channels are taken red, green, blue and shifted in, so red ends up in the top byte. Example on
  // a 5-6-5 screen: pixel 0xF800 gives red 31, widened to 255, which is 0xFF0000.
  for (const std::uint32_t mask : f.Masks) rgb = rgb << 8 | Widen((pixel & mask) >> Shift(mask), Bits(mask));
  return rgb;
}

}  // namespace

// Reads the masks once; with no display it throws HoldDisplay's message.
ShownColours::ShownColours() {
  Connection conn;
  if (!conn.Ok()) throw std::runtime_error(HoldDisplay());
  const ScreenFormat f = FormatOf(conn);
  for (int c = 0; c < 3; ++c) masks_[c] = f.Masks[c];
}

// Cuts each channel down to the mask's width and widens it back, giving what the screen can show.
// Example on 5-6-5: 0x123456 becomes 0x103452, while 8-bit masks leave colours unchanged.
std::uint32_t ShownColours::operator()(std::uint32_t rgb) const {
  ScreenFormat f;
  std::uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    f.Masks[c] = masks_[c];
    const std::uint32_t channel = rgb >> (16 - 8 * c) & 0xFF;
    pixel |= channel >> (8 - std::min(Bits(masks_[c]), 8)) << Shift(masks_[c]);
  }
  return ToRgb(pixel, f);
}

// Gives ScreenGrabber's nested Connection the body of the local Connection, so the grabber owns an
// open connection through conn_.
struct ScreenGrabber::Connection : testsupport::Connection {};

ScreenGrabber::ScreenGrabber(const ScreenRect& r) : conn_(std::make_unique<Connection>()), rect_(r) {
  if (!conn_->Ok()) throw std::runtime_error(HoldDisplay());
  xcb_screen_t* screen = conn_->Screen();
  // The rectangle must lie wholly on the screen, because GetImage outside the root fails.
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > screen->width_in_pixels ||
      r.Y + r.Height > screen->height_in_pixels)
    throw std::out_of_range("GrabScreen: the rectangle is not on the screen");
}

ScreenGrabber::~ScreenGrabber() = default;

Image ScreenGrabber::Grab() {
  // The format is read again on every grab, not cached in the grabber.
  const ScreenFormat f = FormatOf(*conn_);
  const ScreenRect& r = rect_;
  auto reply = Own(xcb_get_image_reply(
      conn_->c,
      xcb_get_image(conn_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, conn_->Screen()->root,
                    static_cast<std::int16_t>(r.X), static_cast<std::int16_t>(r.Y),
                    static_cast<std::uint16_t>(r.Width), static_cast<std::uint16_t>(r.Height), ~0u),
      nullptr));
  if (!reply) throw std::runtime_error("GrabScreen: GetImage failed");
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  const std::size_t bytes = static_cast<std::size_t>(f.BitsPerPixel / 8);
  const std::size_t padBytes = static_cast<std::size_t>(f.ScanlinePad / 8);
  // Rows are padded to ScanlinePad: width 3 at 16 bits with 32-bit padding gives 6 bytes rounded
  // up to 8, and at 32 bits it gives exactly 12.
  const std::size_t stride = (std::size_t(r.Width) * bytes + padBytes - 1) / padBytes * padBytes;
  Image image(r.Width, r.Height);
  for (int y = 0; y < r.Height; ++y) {
    for (int x = 0; x < r.Width; ++x) {
      const std::uint8_t* p = data + y * stride + x * bytes;
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < bytes; ++i)
        v |= std::uint32_t(p[f.MsbFirst ? i : bytes - 1 - i]) << 8 * (bytes - 1 - i);
      image.Set(x, y, ToRgb(v, f));
    }
  }
  return image;
}

Image GrabScreen(const ScreenRect& r) { return ScreenGrabber(r).Grab(); }

struct CoveringWindow::Connection : testsupport::Connection {};

// Override-redirect keeps the window manager from moving or decorating the window. The background
// pixel fills it with the colour, cut to the screen's channel widths, without any drawing.
CoveringWindow::CoveringWindow(const ScreenRect& r, std::uint32_t rgb)
    : conn_(std::make_unique<Connection>()) {
  if (!conn_->Ok()) throw std::runtime_error(HoldDisplay());
  xcb_screen_t* screen = conn_->Screen();
  const ScreenFormat f = FormatOf(*conn_);
  std::uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t channel = rgb >> (16 - 8 * c) & 0xFF;
    pixel |= channel >> (8 - std::min(Bits(f.Masks[c]), 8)) << Shift(f.Masks[c]);
  }
  window_ = xcb_generate_id(conn_->c);
  const std::uint32_t values[] = {pixel, 1};
  xcb_create_window(conn_->c, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<std::int16_t>(r.X),
                    static_cast<std::int16_t>(r.Y), static_cast<std::uint16_t>(r.Width),
                    static_cast<std::uint16_t>(r.Height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(conn_->c, window_);
  // The round trip returns only after the server has processed the create and map requests.
  Own(xcb_get_input_focus_reply(conn_->c, xcb_get_input_focus(conn_->c), nullptr));
}

CoveringWindow::~CoveringWindow() {
  xcb_destroy_window(conn_->c, window_);
  // The round trip waits until the server has handled the destroy request.
  Own(xcb_get_input_focus_reply(conn_->c, xcb_get_input_focus(conn_->c), nullptr));
}

void Click(int screenX, int screenY, int button) {
  Tool({"xdotool", "mousemove", std::to_string(screenX), std::to_string(screenY), "click",
        std::to_string(button)});
}

void PressKeys(const std::vector<std::string>& keys) {
  // The 20 ms delay between keys gives the program time to handle each one.
  std::vector<std::string> argv{"xdotool", "key", "--delay", "20"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  Tool(argv);
}

void Focus(WindowId id) {
  Connection conn;
  if (!conn.Ok()) throw std::runtime_error(HoldDisplay());
  xcb_set_input_focus(conn.c, XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME);
  // The round trip makes sure the server has done it before input follows.
  Own(xcb_get_input_focus_reply(conn.c, xcb_get_input_focus(conn.c), nullptr));
}

// Reads _NET_WM_ICON as 32-bit CARDINALs; the length is counted in 32-bit units, so 1 << 20 allows
// about a million values. A missing property or another format gives no images.
std::vector<IconImage> WindowIcons(WindowId id) {
  Connection conn;
  if (!conn.Ok()) throw std::runtime_error(HoldDisplay());
  const xcb_atom_t icon = Atom(conn, "_NET_WM_ICON");
  // Up to 1M values: a few 256-pixel images.
  auto prop = Own(xcb_get_property_reply(
      conn.c, xcb_get_property(conn.c, 0, id, icon, XCB_ATOM_CARDINAL, 0, 1u << 20), nullptr));
  std::vector<IconImage> images;
  if (!prop || prop->format != 32) return images;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(prop.get()));
  const std::size_t n = static_cast<std::size_t>(xcb_get_property_value_length(prop.get())) / 4;
  // Width, height, then width x height pixels, image after image.
  for (std::size_t at = 0; at + 2 <= n;) {
    IconImage image{static_cast<int>(v[at]), static_cast<int>(v[at + 1]), {}};
    const std::size_t pixels = std::size_t(v[at]) * v[at + 1];
    at += 2;
    // The comparison is written as pixels > n - at so the sum cannot overflow; at + 2 <= n keeps n
    // - at from going below zero.
    if (pixels > n - at) break;  // cut short: what came before stands
    image.Argb.assign(v + at, v + at + pixels);
    at += pixels;
    images.push_back(std::move(image));
  }
  return images;
}

// Sends WM_DELETE_WINDOW only when the window lists it among its first 64 WM_PROTOCOLS atoms, and
// returns false otherwise. With an empty event mask the client message goes to the client that
// created the window.
bool SendCloseRequest(WindowId id) {
  Connection conn;
  if (!conn.Ok()) throw std::runtime_error(HoldDisplay());
  const xcb_atom_t protocols = Atom(conn, "WM_PROTOCOLS"), deleteWindow = Atom(conn, "WM_DELETE_WINDOW");
  auto prop = Own(xcb_get_property_reply(
      conn.c, xcb_get_property(conn.c, 0, id, protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
  if (!prop || prop->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(prop.get()));
  const int count = xcb_get_property_value_length(prop.get()) / 4;
  bool takesIt = false;
  for (int i = 0; i < count; ++i) takesIt = takesIt || atoms[i] == deleteWindow;
  if (!takesIt) return false;

  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = id;
  ev.type = protocols;
  ev.data.data32[0] = deleteWindow;
  ev.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(conn.c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  Own(xcb_get_input_focus_reply(conn.c, xcb_get_input_focus(conn.c), nullptr));  // flushed and done
  return true;
}

}  // namespace testsupport
