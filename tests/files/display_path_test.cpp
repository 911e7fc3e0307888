// Paths as the user sees them: the desktop's spelling, whatever the device calls them.
#include "files/display_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/host_path.h"
#include "platform/system/utf.h"

namespace cadenzo::files {
namespace {

TEST(DisplayPath, TheDesktopsSpellingWithHomeAsTilde) {
  const std::string home = std::getenv("HOME");
  const WString device_home = from_host_path(home);
  struct Case {
    WString device;
    WString path, name;
  } cases[] = {
      {device_home + u"\\Music\\Podcasts", u"~/Music/Podcasts", u"Podcasts"},
      {device_home + u"\\Music\\Podcasts\\", u"~/Music/Podcasts", u"Podcasts"},
      {device_home + u"\\Music\\Song 1.mp3", u"~/Music/Song 1.mp3", u"Song 1.mp3"},
      {device_home, u"~", u"~"},
      {device_home + u"\\", u"~", u"~"},
      // Only the home folder itself, not a sibling that begins with its name.
      {device_home + u"er\\x", platform::utf8_to_utf16(home) + u"er/x", u"x"},
      {u"\\", u"/", u"/"},
      {u"", u"/", u"/"},
      {u"\\media\\card\\Ring.mp3", u"/media/card/Ring.mp3", u"Ring.mp3"},
      // A "\" in a host name, and a Latin-1 byte, as the user can read them.
      {from_host_path("/media/AC\\DC.mp3"), u"/media/AC\\DC.mp3", u"AC\\DC.mp3"},
      {from_host_path("/media/caf\xE9.mp3"), u"/media/caf\uFFFD.mp3", u"caf\uFFFD.mp3"},
      // A character beyond the first plane stays whole.
      {u"\\media\\\U0001F3B5.mp3", u"/media/\U0001F3B5.mp3", u"\U0001F3B5.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::utf16_to_utf8(c.path));
    EXPECT_EQ(display_path(c.device), c.path);
    EXPECT_EQ(display_name(c.device), c.name);
  }
}

}  // namespace
}  // namespace cadenzo::files
