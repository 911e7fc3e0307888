/*
 * Reads one integer from the XSETTINGS property of the window that owns the screen's settings
 * selection. libX11 is loaded with dlopen on the first request and kept for the process.
 * desktop_double_click_time opens the display named by $DISPLAY, copies the property's bytes, and
 * closes the display before parsing. xsettings_integer then walks those bytes with a
 * bounds-checked cursor. The parser needs only the byte span, so it also works without a display.
 */
#include "platform/backend/sdl/screen/x_settings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace cadenzo::platform {

namespace {

// These are the values of each entry's type byte, and they decide how many value bytes follow the
// entry's name.
constexpr std::uint8_t integer_type = 0;
constexpr std::uint8_t string_type = 1;
constexpr std::uint8_t colour_type = 2;
// This is the value of the first byte that marks big-endian data; any other value is read as
// little-endian.
constexpr std::uint8_t most_significant_first = 1;

// Rounds up to a multiple of 4, because strings in the property are padded that way: 5 gives 8 and
// 8 stays 8.
std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Reads the property front to back; every read says whether the bytes were there.
class SettingsCursor {
 public:
  explicit SettingsCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    big_endian_ = !bytes.empty() && bytes[0] == most_significant_first;
  }
  bool skip(std::size_t n) {
    // The check compares the bytes remaining with the bytes needed, so a huge n cannot wrap past
    // the end. at_ moves only after such a check, so it never passes the size.
    if (bytes_.size() - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool card8(std::uint8_t& value) {
    if (bytes_.size() - at_ < 1) return false;
    value = bytes_[at_++];
    return true;
  }
  bool card16(std::uint32_t& value) { return number(2, value); }
  bool card32(std::uint32_t& value) { return number(4, value); }
  bool text(std::size_t n, std::string_view& value) {
    // The check covers the padding as well, so a name whose padding is cut off fails even when its
    // n bytes are present.
    if (bytes_.size() - at_ < padded(n)) return false;
    value = std::string_view(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += padded(n);
    return true;
  }

 private:
  bool number(std::size_t width, std::uint32_t& value) {
    if (bytes_.size() - at_ < width) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // Builds the value most significant byte first. The bytes 01 02 give 0x0201 in little-endian
      // data and 0x0102 in big-endian data.
      const std::uint32_t byte = bytes_[at_ + (big_endian_ ? i : width - 1 - i)];
      value = (value << 8) | byte;
    }
    at_ += width;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool big_endian_ = false;
};

// The few Xlib calls needed, from the library SDL loads anyway.
struct Xlib {
  decltype(&::XOpenDisplay) open_display = nullptr;
  decltype(&::XCloseDisplay) close_display = nullptr;
  decltype(&::XInternAtom) intern_atom = nullptr;
  decltype(&::XGetSelectionOwner) selection_owner = nullptr;
  decltype(&::XGetWindowProperty) window_property = nullptr;
  decltype(&::XFree) free = nullptr;
};

const Xlib* xlib() {
  // The lambda runs once, and later calls get the same pointer, including null. A missing library
  // or symbol is therefore not searched for again.
  static const Xlib* const loaded = []() -> const Xlib* {
    void* handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return nullptr;
    // It is static so that the returned pointer outlives the lambda.
    static Xlib x;
    x.open_display = reinterpret_cast<decltype(x.open_display)>(dlsym(handle, "XOpenDisplay"));
    x.close_display = reinterpret_cast<decltype(x.close_display)>(dlsym(handle, "XCloseDisplay"));
    x.intern_atom = reinterpret_cast<decltype(x.intern_atom)>(dlsym(handle, "XInternAtom"));
    x.selection_owner = reinterpret_cast<decltype(x.selection_owner)>(dlsym(handle, "XGetSelectionOwner"));
    x.window_property = reinterpret_cast<decltype(x.window_property)>(dlsym(handle, "XGetWindowProperty"));
    x.free = reinterpret_cast<decltype(x.free)>(dlsym(handle, "XFree"));
    if (!x.open_display || !x.close_display || !x.intern_atom || !x.selection_owner || !x.window_property || !x.free) {
      return nullptr;
    }
    return &x;
  }();
  return loaded;
}

std::vector<std::uint8_t> settings_property(const Xlib& x, Display* display) {
  // The selection name carries the default screen number, for example _XSETTINGS_S0 for screen 0.
  const std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
  const Atom selection_atom = x.intern_atom(display, selection.c_str(), False);
  const Atom settings_atom = x.intern_atom(display, "_XSETTINGS_SETTINGS", False);
  // The owner is None when no settings manager runs, and then nothing is read.
  const Window owner = x.selection_owner(display, selection_atom);
  if (owner == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // The whole property: a desktop's settings are a few kilobytes.
  if (x.window_property(display, owner, settings_atom, 0, 1 << 16, False, settings_atom, &type, &format, &count, &left,
                        &data) != Success) {
    return {};
  }
  std::vector<std::uint8_t> bytes;
  // Only an 8-bit property of the settings type is copied. Anything else yields empty bytes, which
  // the parser rejects at its header.
  if (data && type == settings_atom && format == 8) bytes.assign(data, data + count);
  if (data) x.free(data);
  return bytes;
}

}  // namespace

std::optional<std::int32_t> xsettings_integer(std::span<const std::uint8_t> property, std::string_view name) {
  SettingsCursor in(property);
  std::uint32_t serial = 0, count = 0;
  // The header is a byte-order byte with three unused bytes, then the serial, then the number of
  // entries.
  if (!in.skip(4) || !in.card32(serial) || !in.card32(count)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t type = 0;
    std::uint32_t name_length = 0, last_change = 0;
    std::string_view setting;
    // Each entry starts with its type, one pad byte, the name's length, the padded name, and the
    // serial of its last change.
    if (!in.card8(type) || !in.skip(1) || !in.card16(name_length) || !in.text(name_length, setting) ||
        !in.card32(last_change)) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    switch (type) {
      case integer_type:
        if (!in.card32(value)) return std::nullopt;
        // The first integer with this name wins. Strings and colours with the same name are
        // stepped over.
        if (setting == name) return static_cast<std::int32_t>(value);
        break;
      case string_type: {
        std::string_view text;
        // A string value is its length followed by its padded bytes.
        if (!in.card32(value) || !in.text(value, text)) return std::nullopt;
        break;
      }
      case colour_type:
        // A colour value is four 16-bit components, 8 bytes in all.
        if (!in.skip(8)) return std::nullopt;
        break;
      default: return std::nullopt;  // no telling how long it is
    }
  }
  // Running out of entries without a match, including a count of 0, gives nothing.
  return std::nullopt;
}

std::optional<std::chrono::milliseconds> desktop_double_click_time() {
  const char* name = std::getenv("DISPLAY");
  // Without an X display name there is nothing to ask, so a Wayland session without XWayland gives
  // nothing.
  if (!name || !*name) return std::nullopt;
  const Xlib* x = xlib();
  if (!x) return std::nullopt;
  Display* display = x->open_display(name);
  if (!display) return std::nullopt;
  const std::vector<std::uint8_t> property = settings_property(*x, display);
  // The display is closed before parsing because the bytes have already been copied out.
  x->close_display(display);
  const auto time = xsettings_integer(property, "Net/DoubleClickTime");
  // A time of zero or less is treated as unset.
  if (!time || *time <= 0) return std::nullopt;
  return std::chrono::milliseconds(*time);
}

}  // namespace cadenzo::platform
