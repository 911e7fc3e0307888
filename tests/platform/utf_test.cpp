/*
 * Tests the conversions between UTF-8 and UTF-16: a round trip through characters that need one to
 * four UTF-8 bytes, and malformed input in either direction becoming the replacement character
 * rather than an error.
 */
#include "platform/system/utf.h"

#include <gtest/gtest.h>

namespace cadenzo::platform {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  const std::u16string text = u"a\u00e4\u0416\u20ac\U0001F3B5z";
  EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(text)), text);
  EXPECT_EQ(utf16_to_utf8(u"\u00e4"), "\xc3\xa4");
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  };
  const Case cases[] = {
      {"\xff", u"\ufffd"},
      {"a\xc3", u"a\ufffd"},            // cut short
      {"\xc0\xaf", u"\ufffd"},          // overlong
      {"\xed\xa0\x80", u"\ufffd"},      // a surrogate spelled in UTF-8
      {"\xf4\x90\x80\x80", u"\ufffd"},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_utf16(c.utf8), c.expected) << c.utf8.size();
  // A lone high surrogate in UTF-16 also becomes the replacement character, as its three UTF-8
  // bytes.
  EXPECT_EQ(utf16_to_utf8(std::u16string(1, u'\xd800')), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace cadenzo::platform
