#include "files/path_text.h"

#include <gtest/gtest.h>

namespace cadenzo::files {
namespace {

TEST(PathText, TakesPathsApart) {
  struct Case {
    const char16_t* path;
    const char16_t *folder, *file, *ext, *base, *parent_folder, *root;
  } cases[] = {
      {u"\\My Documents\\Ring.mp3", u"\\My Documents\\", u"Ring.mp3", u"mp3", u"Ring", u"\\My Documents\\", u"\\"},
      {u"a/b.c/file", u"a/b.c/", u"file", u"", u"file", u"a/b.c/", u"a/"},
      {u"\\x\\Song.MP3", u"\\x\\", u"Song.MP3", u"MP3", u"Song", u"\\x\\", u"\\"},
      {u"name.", u"", u"name.", u"", u"name", u"", u""},
      {u"\\folder\\", u"\\folder\\", u"", u"", u"", u"\\", u"\\"},
  };
  // A dot in a folder name is not an extension, and a trailing dot gives an empty extension while
  // base_name drops the dot.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    EXPECT_EQ(folder_part(c.path), c.folder);
    EXPECT_EQ(file_part(c.path), c.file);
    EXPECT_EQ(extension(c.path), c.ext);
    EXPECT_EQ(base_name(c.path), c.base);
    EXPECT_EQ(parent(c.path), c.parent_folder);
    EXPECT_EQ(root_part(c.path), c.root);
  }
  // Only a dot in the last part counts, so \a.b\c is left whole.
  EXPECT_EQ(strip_extension(u"\\a.b\\c"), u"\\a.b\\c");
  EXPECT_EQ(strip_extension(u"\\a\\c.wav"), u"\\a\\c");
}

// A separator is added only when the folder is non-empty and lacks one at its end, and the added
// separator is a backslash.
TEST(PathText, JoinsWithOneSeparator) {
  EXPECT_EQ(join(u"\\", u"x"), u"\\x");
  EXPECT_EQ(join(u"", u"x"), u"x");
  EXPECT_EQ(join(u"\\a\\", u"x"), u"\\a\\x");
  EXPECT_EQ(join(u"\\a", u"x"), u"\\a\\x");
}

TEST(PathText, SamePathIgnoresCaseAndOneTrailingSeparator) {
  EXPECT_TRUE(same_path(u"\\Music\\Ring.mp3", u"\\music\\RING.MP3"));
  EXPECT_TRUE(same_path(u"\\Music\\", u"\\music"));
  EXPECT_FALSE(same_path(u"\\Music\\a", u"\\Music\\b"));
  // path_order is strict: swapping the arguments turns true into false.
  EXPECT_TRUE(path_order(u"\\A", u"\\b"));
  EXPECT_FALSE(path_order(u"\\b", u"\\A"));
}

}  // namespace
}  // namespace cadenzo::files
