#include "workflow/dialogs/ringtone_name.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

TEST(RingtoneName, TheChecksOfTheNamePrompt) {
  const WString folder240 = u"\\" + WString(239, u'f');  // 240 characters, no trailing separator
  struct Case {
    WString name;
    WString folder;
    NameProblem problem;
  } cases[] = {
      {u"song_001", u"\\Rings", NameProblem::none},
      {u" ", u"\\Rings", NameProblem::none},
      {u"a|b\"c", u"\\Rings", NameProblem::none},
      {u"", u"\\Rings", NameProblem::empty},
      {u"a+b", u"\\Rings", NameProblem::bad_character},
      {u"../x", u"\\Rings", NameProblem::bad_character},
      {u"a\\b", u"\\Rings", NameProblem::bad_character},
      {WString(9, u'n'), folder240, NameProblem::none},       // 240 + 1 + 9 + 4 = 254
      {WString(10, u'n'), folder240, NameProblem::too_long},  // 255
      {WString(10, u'*'), folder240, NameProblem::too_long},  // the length is checked first
      // The host's 255 bytes for the name: a Cyrillic letter takes two.
      {WString(125, u'\u0416'), u"\\Rings", NameProblem::none},      // 250 + ".mp3"
      {WString(126, u'\u0416'), u"\\Rings", NameProblem::too_long},  // 252 + ".mp3"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_ringtone_name(c.name, c.folder, u"mp3"), c.problem) << c.name.size();
  }
}

}  // namespace
}  // namespace cadenzo
