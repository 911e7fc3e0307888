/*
 * Checks how choose_output_bitrate picks 64000 or 32000 from the source's type, channels, bitrate,
 * rate and sample size. It also checks how make_unique_path numbers names from _001 upward past
 * files that already exist. A long base is cut with a ~ so that the whole path stays within 255
 * characters, and a name is cut to the host's byte limit on whole characters.
 */
#include "conversion/output_plan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "base/host_path.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

namespace cadenzo::conversion {
namespace {

TEST(OutputBitrate, FollowsTheSourceKindAndQuality) {
  struct Case {
    const char* what;
    const char16_t* type;
    int channels, bitrate, rate, bits, expected;
  } cases[] = {
      {"stereo mp3 at 128k", u"mp3", 2, 128000, 44100, 16, 64000},
      {"stereo mp3 below 128k", u"mp3", 2, 127999, 44100, 16, 32000},
      {"mono mp3 at 64k needs 64001", u"mp3", 1, 64000, 44100, 16, 32000},
      {"mono mp3 at 64001", u"mp3", 1, 64001, 44100, 16, 64000},
      {"22050 Hz WAV", u"PCM", 2, 705600, 22050, 16, 32000},
      {"44100 Hz 16-bit WAV", u"PCM", 2, 1411200, 44100, 16, 64000},
      {"44100 Hz 8-bit WAV", u"PCM", 2, 705600, 44100, 8, 32000},
      {"48 kHz Vorbis", u"Vorbis", 2, 96000, 48000, 16, 64000},
  };
  // The rows sit on the boundaries: a stereo mp3 needs 128000 b/s and a mono one more than 64000.
  // A WAV's bitrate is rate × channels × bits, so 44100 × 2 × 16 = 1411200 gets the high rate,
  // while the 22050 Hz and 8-bit rows, half of that, get the low one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(choose_output_bitrate(c.type, c.channels, c.bitrate, c.rate, c.bits), c.expected);
  }
}

TEST(MakeUniquePath, TakesTheFirstFreeNumber) {
  const WString folder = from_host_path(std::getenv("CADENZO_TEST_ROOT"));
  // Even with no Ring.mp3 in the folder, the first candidate is Ring_001.mp3. Once that file and
  // Ring.mp3 exist, the next free number is 2.
  EXPECT_EQ(files::file_part(make_unique_path(folder, u"Ring", u"mp3")), u"Ring_001.mp3");
  for (const char* name : {"/Ring.mp3", "/Ring_001.mp3"})
    std::ofstream(std::getenv("CADENZO_TEST_ROOT") + std::string(name));
  EXPECT_EQ(files::file_part(make_unique_path(folder, u"Ring", u"mp3")), u"Ring_002.mp3");
  // With no folder the name comes back bare, with no separator in front.
  EXPECT_EQ(make_unique_path(u"", u"Ring", u"mp3"), u"Ring_001.mp3");
}

TEST(MakeUniquePath, CutsALongBaseSoThatEveryCandidateFits) {
  const WString folder = u"\\nowhere";
  const WString base(300, u'b');
  const WString path = make_unique_path(folder, base, u"mp3");
  EXPECT_EQ(path.size(), 255u);
  EXPECT_EQ(path.substr(path.size() - 9), u"~_001.mp3");
  const WString just_fits(255 - 9 - 8, u'c');  // "\nowhere\" + base + "_001.mp3" = 255
  EXPECT_EQ(make_unique_path(folder, just_fits, u"mp3").size(), 255u);
  EXPECT_EQ(make_unique_path(folder, just_fits, u"mp3").find(u'~'), WString::npos);
}

// 124 Cyrillic letters are 248 bytes on the host: with "_001.mp3" the name would not
// fit, so it is cut between whole characters, a pair of surrogates never split.
TEST(MakeUniquePath, CutsANameToTheHostsBytes) {
  struct Case {
    const char* what;
    WString base;
    WStringView extension;
  };
  const std::vector<Case> cases{
      {"Cyrillic", WString(124, u'\u0416'), u"mp3"},
      {"beyond the basic plane",
       [] {
         WString pairs;
         // Each U+1F3B5 is a surrogate pair: two UTF-16 units, and four bytes on the host. So 70
         // of them make 280 bytes.
         for (int i = 0; i < 70; ++i) pairs += u"\U0001F3B5";
         return pairs;
       }(),
       u"m4r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WString name = files::file_part(make_unique_path(u"\\nowhere", c.base, c.extension));
    EXPECT_LE(host_name_bytes(name), host_name_limit);
    EXPECT_GT(host_name_bytes(name), host_name_limit - 4) << "cut by no more than one character";
    EXPECT_EQ(name.substr(name.size() - 9), u"~_001." + WString(c.extension));
    EXPECT_EQ(platform::utf8_to_utf16(platform::utf16_to_utf8(name)), name) << "whole characters only";
  }
}

}  // namespace
}  // namespace cadenzo::conversion
