// The program as a package installs it: the build's install script into a temporary DESTDIR,
// then the installed binary run headless with a script. It finds its skins, languages
// and help under PREFIX/share/cadenzo, keeps its settings in the XDG config folder
// (reading a Settings.ini under the prefix first), and changes nothing under the
// prefix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "audio/support/fixtures.h"
#include "base/host_path.h"
#include "base/ini_file.h"
#include "e2e/program_world.h"
#include "support/child_process.h"
#include "support/host_file.h"

namespace cadenzo::e2e {
namespace {

namespace fs = std::filesystem;

// What can change about a file: its kind, size, time of change and permissions.
struct FileState {
  fs::file_type type;
  std::uintmax_t size;
  fs::file_time_type changed;
  fs::perms permissions;
  bool operator==(const FileState&) const = default;
};

std::map<std::string, FileState> snapshot(const fs::path& root) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto status = entry.symlink_status();
    files[fs::relative(entry.path(), root).string()] = {status.type(), entry.is_regular_file() ? entry.file_size() : 0,
                                                        fs::last_write_time(entry.path()), status.permissions()};
  }
  return files;
}

// One file's state; nothing when there is no such file.
std::optional<FileState> state_of(const fs::path& file) {
  std::error_code error;
  const auto status = fs::symlink_status(file, error);
  if (error || !fs::exists(status)) return std::nullopt;
  return FileState{status.type(), fs::is_regular_file(status) ? fs::file_size(file) : 0, fs::last_write_time(file),
                   status.permissions()};
}

// Width and height from a PNG file's header.
std::optional<std::pair<int, int>> png_size(const fs::path& file) {
  const auto bytes = test::read_file(file.string());
  if (bytes.size() < 24 || bytes[1] != 'P' || bytes[2] != 'N' || bytes[3] != 'G') return std::nullopt;
  auto number = [&](std::size_t at) {
    return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  };
  return std::make_pair(number(16), number(20));
}

// The paths that differ between two snapshots, one a line.
std::string changes(const std::map<std::string, FileState>& before, const std::map<std::string, FileState>& after) {
  std::string text;
  for (const auto& [path, state] : after) {
    const auto it = before.find(path);
    if (it == before.end())
      text += "added " + path + "\n";
    else if (!(it->second == state))
      text += "changed " + path + "\n";
  }
  for (const auto& [path, state] : before) {
    if (!after.count(path)) text += "removed " + path + "\n";
  }
  return text;
}

// The build's install script, as `cmake --install` runs it, but writing its list of
// installed files into `folder` rather than into the build tree. Empty when the script
// does not write the list where it is looked for.
fs::path install_script_writing_its_list_to(const fs::path& folder) {
  std::string script = testing_support::read_host_file(fs::path(CADENZO_BUILD_DIR) / "cmake_install.cmake");
  const std::string into_build = "file(WRITE \"" + std::string(CADENZO_BUILD_DIR) + "/${CMAKE_INSTALL_MANIFEST}\"";
  const std::size_t at = script.rfind(into_build);
  if (at == std::string::npos) return {};
  script.replace(at, into_build.size(), "file(WRITE \"" + folder.string() + "/${CMAKE_INSTALL_MANIFEST}\"");
  const fs::path own = folder / "cmake_install.cmake";
  std::ofstream(own, std::ios::binary) << script;
  return own;
}

TEST(InstalledProgram, LandsInTheUsualPlacesAndRunsFromThereWritingNothingUnderThePrefix) {
  const fs::path destdir = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "destdir";
  const fs::path prefix = destdir / "usr";
  fs::remove_all(destdir);
  const fs::path build_list = fs::path(CADENZO_BUILD_DIR) / "install_manifest.txt";
  const std::optional<FileState> build_list_before = state_of(build_list);
  const fs::path script = install_script_writing_its_list_to(fs::path(std::getenv("CADENZO_TEST_ROOT")));
  ASSERT_FALSE(script.empty()) << "the build's install script writes its list elsewhere";
  setenv("DESTDIR", destdir.c_str(), 1);
  const auto install =
      testing_support::run_process(CMAKE_COMMAND, {"-DCMAKE_INSTALL_PREFIX=/usr", "-P", script.string()}, 120000);
  unsetenv("DESTDIR");
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  EXPECT_TRUE(state_of(build_list) == build_list_before) << "the build tree is left as it was";

  for (const char* file :
       {"bin/cadenzo", "bin/cadenzo-cli", "bin/cadenzo-skinc", "share/cadenzo/skins/default/default.skin",
        "share/cadenzo/skins/settings/dialogs.skin", "share/cadenzo/skins/default/art/buttons.bmp",
        "share/cadenzo/English.lng", "share/cadenzo/Russian.lng", "share/cadenzo/help/English.html",
        "share/applications/cadenzo.desktop", "share/metainfo/cadenzo.metainfo.xml",
        "share/icons/hicolor/scalable/apps/cadenzo.svg", "share/man/man1/cadenzo.1.gz",
        "share/man/man1/cadenzo-cli.1.gz", "share/man/man1/cadenzo-skinc.1.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(png_size(prefix / "share/icons/hicolor" / name / "apps/cadenzo.png"), std::make_pair(size, size)) << name;
  }
  EXPECT_FALSE(fs::exists(prefix / "share/cadenzo/Settings.ini")) << "a build-folder run's settings came along";
  EXPECT_FALSE(fs::exists(prefix / "share/cadenzo/cadenzo")) << "the binary stays in bin";
  // FFmpeg's module comes along, where the installed binaries find it.
  const fs::path module = ffmpeg::module_beside(prefix / "bin");
  EXPECT_TRUE(fs::is_regular_file(module)) << module;
  const std::string m4a = test::encoded_with("installed.m4a", {1, 16, 44100, 1.0, 0.5, 440},
                                             {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"});
  const auto info = testing_support::run_process((prefix / "bin/cadenzo-cli").string(), {"info", m4a});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  EXPECT_NE(info.out.find("AAC"), std::string::npos) << info.out;

  ProgramWorld world("installed");
  const fs::path shared = world.music() / "Shared";
  fs::create_directories(shared);
  const test::Tone tone{2, 16, 44100, 4.0, 0.5, 440};
  const fs::path song = world.music() / "Other" / "song.wav";
  fs::create_directories(song.parent_path());
  test::write_file(song.string(), test::wav_bytes(tone, test::synthesize(tone)));
  // A Settings.ini under the prefix, as an administrator might leave it.
  {
    IniFile defaults(from_host_path((prefix / "share/cadenzo/Settings.ini").string()));
    defaults.set(u"CurrentFolder", from_host_path(shared.string()));
  }
  const auto before = snapshot(destdir);
  const fs::path user_settings = world.root() / "config" / "cadenzo" / "Settings.ini";
  const auto user_folder = [&] {
    IniFile settings(from_host_path(user_settings.string()));
    return to_host_path(settings.get(u"CurrentFolder", u""));
  };
  const auto run = [&](const std::string& script, const std::vector<std::string>& songs) {
    std::ofstream(world.root() / "script.txt") << script;
    std::vector<std::string> args{"--device=pocketpc5", "--script", (world.root() / "script.txt").string()};
    args.insert(args.end(), songs.begin(), songs.end());
    return testing_support::run_process((prefix / "bin/cadenzo").string(), args, 60000);
  };
  const char* const saved_all = std::getenv("LC_ALL");
  const std::string saved_lc_all = saved_all ? saved_all : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);

  // German from the prefix's language files, on the folder the prefix's settings name.
  const auto first =
      run("wait form FormMain\nmenu \"Menü\"\nchoose \"Über\"\nwait form FormAbout\npress control btnClose\n"
          "wait form FormMain\n",
          {});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(user_folder(), shared.string()) << "the user's settings start from the prefix's";

  // A song on the command line; the user's own settings follow it.
  const auto second = run("wait form FormMain\nwait control frmStart visible\n", {song.string()});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(user_folder(), song.parent_path().string());

  if (saved_all) {
    setenv("LC_ALL", saved_lc_all.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  EXPECT_EQ(changes(before, snapshot(destdir)), "");
}

}  // namespace
}  // namespace cadenzo::e2e
