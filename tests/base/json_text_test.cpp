/*
 * Checks that json_string turns text into a JSON string literal and reports whether it had to
 * replace anything. It escapes quotes, backslashes, control characters and the JavaScript line
 * separators, and puts U+FFFD in place of bytes that are not valid UTF-8. hex_bytes spells each
 * byte as two lowercase hex digits.
 */
#include "base/json_text.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

TEST(JsonText, WritesStringsThatStrictParsersTake) {
  const struct {
    const char* what;
    std::string text;
    std::string json;
    bool replaced;
  } cases[] = {
      {"plain", "song.mp3", "\"song.mp3\"", false},
      {"UTF-8 stays itself", "\xd0\x96\xf0\x9f\x8e\xb5", "\"\xd0\x96\xf0\x9f\x8e\xb5\"", false},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\"", false},
      {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\"", false},
      {"other controls", std::string("\0\x1b\x7f", 3), "\"\\u0000\\u001b\\u007f\"", false},
      {"the separators JavaScript ends lines at", "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\"", false},
      {"a byte that is not UTF-8", "caf\xe9.mp3", "\"caf\\ufffd.mp3\"", true},
      {"a sequence cut at the end", "x\xe6\x9b", "\"x\\ufffd\\ufffd\"", true},
      {"an encoded surrogate", "\xed\xa0\x80", "\"\\ufffd\"", true},
  };
  for (const auto& c : cases) {
    // Starts opposite to the expected flag, so the check below proves json_string set it rather
    // than leaving it alone.
    bool replaced = !c.replaced;
    EXPECT_EQ(json_string(c.text, &replaced), c.json) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
  }
}

TEST(JsonText, HexBytesSpellEveryByte) {
  EXPECT_EQ(hex_bytes(std::string("caf\xe9\0\xff", 6)), "636166e900ff");
  EXPECT_EQ(hex_bytes(""), "");
}

}  // namespace
}  // namespace cadenzo
