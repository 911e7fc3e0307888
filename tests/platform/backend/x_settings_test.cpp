// The desktop's settings as an X settings manager publishes them, read from generated
// property bytes in both byte orders.
#include "platform/backend/sdl/screen/x_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/double_click_time.h"

namespace cadenzo::platform {
namespace {

// Writes a settings property the way a manager does, in the byte order asked for.
class Property {
 public:
  // The first byte marks the byte order (1 for most significant first), three padding bytes
  // follow, then a 32-bit serial and, at offset 8, the 32-bit count of settings, written as 0
  // until count() rewrites it.
  explicit Property(bool big_endian) : big_(big_endian) {
    bytes_ = {static_cast<std::uint8_t>(big_endian ? 1 : 0), 0, 0, 0};
    card32(7);  // serial
    card32(0);  // the number of settings, counted below
  }
  // An integer setting is its header followed by the value as one 32-bit number; a negative value
  // keeps its bit pattern through the cast.
  Property& integer(const std::string& name, std::int32_t value) {
    header(0, name);
    card32(static_cast<std::uint32_t>(value));
    return count();
  }
  // A text setting is its header, its byte length as 32 bits, then its bytes padded to a multiple
  // of four.
  Property& text(const std::string& name, const std::string& value) {
    header(1, name);
    card32(static_cast<std::uint32_t>(value.size()));
    padded(value);
    return count();
  }
  // A colour is four 16-bit channels, all at full here; the reader must step over all eight bytes
  // to reach the next setting.
  Property& colour(const std::string& name) {
    header(2, name);
    for (int i = 0; i < 4; ++i) card16(0xFFFF);
    return count();
  }
  // Type 9 is none the reader knows, so it cannot tell how many bytes follow and has to stop
  // there.
  Property& other_type(const std::string& name) {
    header(9, name);
    card32(1);
    return count();
  }
  std::vector<std::uint8_t> bytes() const { return bytes_; }

 private:
  // Every setting starts with a type byte, one unused byte, the name's length as 16 bits, the name
  // padded to four bytes and a 32-bit last-change serial.
  void header(std::uint8_t type, const std::string& name) {
    bytes_.push_back(type);
    bytes_.push_back(0);
    card16(static_cast<std::uint16_t>(name.size()));
    padded(name);
    card32(3);  // last change
  }
  // Rewrites bytes 8 to 11 after each setting, in the property's byte order, so the count always
  // matches the settings written so far.
  Property& count() {
    ++settings_;
    const std::vector<std::uint8_t> n = number(settings_, 4);
    std::copy(n.begin(), n.end(), bytes_.begin() + 8);
    return *this;
  }
  // Padding keeps each following field on a four-byte boundary: a name of 19 bytes such as
  // Net/DoubleClickTime gets one zero byte after it.
  void padded(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  void card16(std::uint32_t v) { append(number(v, 2)); }
  void card32(std::uint32_t v) { append(number(v, 4)); }
  void append(const std::vector<std::uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  // Emits the low width bytes of v, least significant first or, when big, most significant first;
  // 400 in four bytes is 90 01 00 00 little and 00 00 01 90 big.
  std::vector<std::uint8_t> number(std::uint32_t v, int width) const {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < width; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * (big_ ? width - 1 - i : i))));
    return b;
  }

  bool big_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t settings_ = 0;
};

TEST(XSettings, TheDoubleClickTimeIsFoundAmongTheDesktopsOtherSettings) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "most significant byte first" : "least significant byte first");
    const auto desktop = Property(big)
                             .text("Net/ThemeName", "Adwaita")
                             .colour("Gtk/Color")
                             .integer("Net/DoubleClickDistance", 5)
                             .integer("Net/DoubleClickTime", 400)
                             .integer("Net/CursorBlinkTime", 1200)
                             .bytes();
    EXPECT_EQ(xsettings_integer(desktop, "Net/DoubleClickTime"), 400);
    EXPECT_EQ(xsettings_integer(desktop, "Net/CursorBlinkTime"), 1200);
    // A stored name that merely starts with the asked name must not match.
    EXPECT_EQ(xsettings_integer(desktop, "Net/DoubleClick"), std::nullopt) << "a name is matched whole";
    EXPECT_EQ(xsettings_integer(desktop, "Net/ThemeName"), std::nullopt) << "a text is no integer";
  }
}

TEST(XSettings, APropertyCutShortOrOfUnknownShapeGivesNothing) {
  const auto whole = Property(false).integer("Net/DoubleClickTime", 400).bytes();
  // Every prefix shorter than the whole property, down to no bytes at all, must give nothing
  // rather than read past its end.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_EQ(xsettings_integer(std::span(whole).first(size), "Net/DoubleClickTime"), std::nullopt) << size;
  }
  // A setting whose length cannot be known hides what follows it.
  const auto unknown = Property(false).other_type("Odd/Thing").integer("Net/DoubleClickTime", 400).bytes();
  EXPECT_EQ(xsettings_integer(unknown, "Net/DoubleClickTime"), std::nullopt);
  // A count beyond the settings there are.
  auto overcounted = Property(false).integer("Net/DoubleClickDistance", 5).bytes();
  // Byte 8 is the low byte of the count in this little-endian property, so the count becomes 200
  // while only one setting follows.
  overcounted[8] = 200;
  EXPECT_EQ(xsettings_integer(overcounted, "Net/DoubleClickTime"), std::nullopt);
}

// The double-click time is process-wide, so it is saved first and restored at the end.
TEST(XSettings, TheDoubleClickTimeTakenStaysWithinWhatAHandCanDo) {
  const auto before = double_click_time();
  struct Case {
    int set, kept;
  } cases[] = {{400, 400}, {20, 100}, {5000, 1000}, {500, 500}};
  for (const auto& c : cases) {
    set_double_click_time(std::chrono::milliseconds(c.set));
    EXPECT_EQ(double_click_time().count(), c.kept) << c.set;
  }
  set_double_click_time(before);
}

}  // namespace
}  // namespace cadenzo::platform
