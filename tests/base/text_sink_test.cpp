/*
 * Tests what TextSink's operator<< writes for numbers, booleans, keys, narrow and wide strings and
 * window handles. It also tests key_name and parse_bool_name. StringSink keeps the text and counts
 * how many write calls produced it.
 */
#include "base/text_sink.h"

#include <gtest/gtest.h>

#include <limits>

namespace cadenzo {
namespace {

// Collects what is written, and how many writes it took.
class StringSink : public TextSink {
 public:
  void write(const char16_t* begin, const char16_t* end) override {
    text.append(begin, end);
    ++writes;
  }
  void flush() override {}
  WString text;
  int writes = 0;
};

template <typename T>
WString rendered(const T& value) {
  StringSink sink;
  sink << value;
  return sink.text;
}

TEST(TextSink, Renderings) {
  EXPECT_EQ(rendered(0), u"0");
  EXPECT_EQ(rendered(-5), u"-5");
  EXPECT_EQ(rendered(std::int64_t{0}), u"0");
  EXPECT_EQ(rendered(std::int64_t{-5}), u"-5");
  // The most negative 64-bit value has no positive counterpart, so this checks that its sign is
  // handled without overflow.
  EXPECT_EQ(rendered(std::numeric_limits<std::int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(rendered(std::int64_t{1765623456789}), u"1765623456789");
  EXPECT_EQ(rendered(std::uint32_t{4294967295u}), u"4294967295");
  // Doubles print with six decimals, rounded: -1/3 gives -0.333333.
  EXPECT_EQ(rendered(0.25), u"0.250000");
  EXPECT_EQ(rendered(-1.0 / 3), u"-0.333333");
  EXPECT_EQ(rendered(true), u"true");
  EXPECT_EQ(rendered(false), u"false");
  EXPECT_EQ(rendered(Key::right), u"Right");
  EXPECT_EQ(rendered(Key::volume_down), u"VOLUME_DOWN");
  // A key value that has no name renders as empty text.
  EXPECT_EQ(rendered(static_cast<Key>(65)), u"");
  EXPECT_EQ(rendered(Key::call_make), u"CALL_MAKE");
  EXPECT_EQ(rendered("a\xe9"), WString(u"a\u00e9"));
  EXPECT_EQ(rendered(platform::WindowHandle{-7}), u"-7");
}

TEST(TextSink, AddsNothingOfItsOwnAndWritesWholeStrings) {
  StringSink sink;
  sink << "Class::op x=" << 12 << " y=" << WString(u"z") << "\n";
  EXPECT_EQ(sink.text, u"Class::op x=12 y=z\n");
  // Five pieces and five writes: each << passes its whole string in one call, and nothing is added
  // between them.
  EXPECT_EQ(sink.writes, 5);
}

TEST(KeyNames, FirstRowWinsAndBooleansReadEverySpelling) {
  EXPECT_EQ(key_name(20), "A");
  EXPECT_EQ(key_name(56), "*");
  EXPECT_EQ(key_name(57), "#");
  // Booleans parse in any letter case and as 1 or 0; parsed starts opposite to the expected value,
  // so a success must set it.
  for (auto [text, value] : {std::pair{"True", true}, {"FALSE", false}, {"1", true}, {"0", false}}) {
    bool parsed = !value;
    EXPECT_TRUE(parse_bool_name(text, parsed));
    EXPECT_EQ(parsed, value);
  }
  bool untouched = true;
  EXPECT_FALSE(parse_bool_name("yes", untouched));
}

}  // namespace
}  // namespace cadenzo
