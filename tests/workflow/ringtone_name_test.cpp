#include "workflow/dialogs/ringtone_name.h"

#include <gtest/gtest.h>

#include "conversion/output_plan.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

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

// The proposal for any song is a name the prompt takes: one rule cuts the one and
// judges the other.
TEST(RingtoneName, TheProposalForALongSongPassesThePromptsCheck) {
  const WString cyrillic_255 = WString(125, u'\u0416') + u"xxxxx";  // 250 + 5 bytes: the song's whole name
  WString notes;
  for (int i = 0; i < 63; ++i) notes += u"\U0001F3B5";  // 252 bytes, pairs of surrogates
  const struct {
    const char* what;
    WString folder;
    WString base;
    WStringView extension;
  } cases[] = {
      {"a Latin name of 251 bytes in a home folder", u"\\home\\someone\\.local\\share\\cadenzo\\Rings",
       WString(251, u'a'), u"mp3"},
      {"a Latin name of 251 bytes in a short folder", u"\\R", WString(251, u'a'), u"m4r"},
      {"Cyrillic filling 255 bytes", u"\\Rings", cyrillic_255, u"ogg"},
      {"notes beyond the basic plane", u"\\Rings", notes, u"mp3"},
      {"a folder of 230 characters", u"\\" + WString(229, u'f'), WString(40, u'b'), u"mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WString proposal = files::base_name(conversion::make_unique_path(c.folder, c.base, c.extension));
    EXPECT_EQ(check_ringtone_name(proposal, c.folder, c.extension), NameProblem::none) << proposal.size();
    EXPECT_EQ(proposal.substr(proposal.size() - 5), u"~_001") << "shortened, and said so";
    // One more of the song's characters would not have fitted.
    const WString kept = proposal.substr(0, proposal.size() - 5);
    const std::size_t next = platform::is_high_surrogate(c.base[kept.size()]) ? 2 : 1;
    EXPECT_EQ(check_ringtone_name(kept + c.base.substr(kept.size(), next) + u"~_001", c.folder, c.extension),
              NameProblem::too_long);
  }
}

}  // namespace
}  // namespace cadenzo
