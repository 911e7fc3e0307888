/*
 * Tests the wide-string helpers. parse_int skips leading blanks, takes an optional sign and
 * decimal digits, and reports where it stopped. The others are ordinal comparison by unsigned code
 * units, case mapping, conversion to and from narrow text, and the mapping of virtual key codes to
 * Key values.
 */
#include "base/wide_string.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/key_code.h"

namespace cadenzo {
namespace {

TEST(ParseInt, Cases) {
  struct Case {
    WString text;
    std::optional<std::int32_t> value;
    size_t stop;  // index of the first code unit after the digits
  };
  const Case cases[] = {
      {u"  -12abc", -12, 5},
      {u"+7", 7, 2},
      {u"007", 7, 3},
      {u"12px", 12, 2},
      {u"+", std::nullopt, 0},
      {u"  ", std::nullopt, 0},
      {u"", std::nullopt, 0},
      {u"- 1", std::nullopt, 0},
      {u"x1", std::nullopt, 0},
      {u"\t\n42", 42, 4},
      {u"4294967297", 1, 10},  // 32-bit arithmetic wraps, as on the device
      {u"-2147483648", std::numeric_limits<std::int32_t>::min(), 11},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_int(c.text);
    ASSERT_EQ(parsed.has_value(), c.value.has_value()) << std::string(c.text.begin(), c.text.end());
    if (!parsed) continue;
    EXPECT_EQ(parsed->value, *c.value);
    // next must point just past the last digit, so trailing text such as px is left to the caller.
    EXPECT_EQ(parsed->next - c.text.data(), static_cast<std::ptrdiff_t>(c.stop));
  }
}

TEST(ParseInt, ChainsOverACompositeValue) {
  const WString text = u"10, -3 7";
  const char16_t* p = text.data();
  const char16_t* end = p + text.size();
  std::vector<int> values;
  while (auto parsed = parse_int(p, end)) {
    values.push_back(parsed->value);
    p = parsed->next;
    // A comma right after a number is skipped here; the blanks before -3 and 7 are skipped by
    // parse_int itself, and the loop ends when no number is left.
    if (p != end && *p == u',') ++p;
  }
  EXPECT_EQ(values, (std::vector<int>{10, -3, 7}));
}

TEST(WideString, OrdinalOrderComparesCodeUnits) {
  EXPECT_LT(compare_ordinal(u"abc", u"abcd"), 0);
  EXPECT_LT(compare_ordinal(u"B", u"a"), 0);
  EXPECT_GT(compare_ordinal(u"\u00e4", u"z"), 0);
  EXPECT_LT(compare_ordinal(u"z", u"\xd800"), 0) << "unsigned units, surrogates high";
  EXPECT_EQ(compare_ordinal(u"x", u"x"), 0);
}

TEST(WideString, CaseMappingAndNarrowing) {
  EXPECT_EQ(to_upper(u"Smartphone \u00e4\u0436"), u"SMARTPHONE \u00c4\u0416");
  EXPECT_EQ(to_lower(u"SmartPhone"), u"smartphone");
  EXPECT_EQ(to_wide("a\xe9"), WString(u"a\u00e9"));
  std::string narrow = "unchanged";
  ASSERT_TRUE(to_narrow(u"a\u00e9\u20ac", narrow));
  // A character with no single-byte form becomes '?', and the call still reports success.
  EXPECT_EQ(narrow, "a\xe9?");
}

TEST(KeyCode, VirtualKeysTranslate) {
  struct Case {
    std::uint32_t virtual_key;
    Key key;
  };
  const Case cases[] = {
      {16, Key::shift},        {65, Key::a},          {90, Key::z},         {48, Key::digit_0}, {57, Key::digit_9},
      {8, Key::backspace},     {9, Key::tab},         {13, Key::enter},     {27, Key::esc},     {32, Key::space},
      {33, Key::page_up},      {34, Key::page_down},  {35, Key::end},       {36, Key::home},    {37, Key::left},
      {38, Key::up},           {39, Key::right},      {40, Key::down},      {45, Key::insert},  {46, Key::del},
      {93, Key::context_menu}, {114, Key::call_make}, {115, Key::call_end}, {112, Key::none},   {116, Key::none},
      {96, Key::none},         {186, Key::none},      {17, Key::ctrl},
  };
  // Letters and digits map straight across, while codes with no Key, such as 112 or 186, give
  // Key::none.
  for (const auto& c : cases) EXPECT_EQ(key_from_virtual_key(c.virtual_key), c.key) << c.virtual_key;
}

}  // namespace
}  // namespace cadenzo
