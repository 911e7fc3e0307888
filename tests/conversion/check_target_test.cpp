// The checks before a ring tone is written, which both front ends share: each reason
// in its order, and the answers a user gave letting their checks pass.
#include "conversion/check_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "audio/support/fixtures.h"

namespace cadenzo::conversion {
namespace {

namespace fs = std::filesystem;

TEST(CheckTarget, EachReasonInItsOrder) {
  // The folder is removed and made again, so files from earlier runs cannot change any case. It
  // holds taken.mp3 as a folder, old.mp3 as a one-byte file and link.mp3 as a link to the song.
  const fs::path folder = fs::path(test::fixture_folder()) / "check_target";
  fs::remove_all(folder);
  fs::create_directories(folder / "taken.mp3");
  const std::string song = test::pcm_wav("check_target_song.wav", test::Tone{});
  test::write_file((folder / "old.mp3").string(), {1});
  fs::create_symlink(song, folder / "link.mp3");
  const auto at = [&](const std::string& name) { return test::device((folder / name).string()); };
  const WString source = test::device(song);
  // By default nothing is known of the length or size, no existing file may be replaced, and no
  // long M4R is asked for.
  const auto plan = [&](WString target, OutputFormat format, std::optional<double> seconds = {},
                        std::optional<double> bytes = {}, bool may_replace = false, bool long_m4r_wanted = false) {
    return TargetPlan{.source = source,
                      .target = std::move(target),
                      .format = format,
                      .seconds = seconds,
                      .bytes_needed = bytes,
                      .may_replace = may_replace,
                      .long_m4r_wanted = long_m4r_wanted};
  };
  struct Case {
    const char* what;
    TargetPlan plan;
    TargetProblem expected;
  };
  // Limits at their edges: 0.5 s is too short but 0.501 s is not, and an M4R may be 40.0 s but not
  // 40.001 s unless a long one is wanted. Only M4R has the forty-second limit. Extensions compare
  // without regard to case, and so does the source path. The last case also exists and lacks room,
  // so too_short is checked before both.
  const Case cases[] = {
      {"a new name", plan(at("ring.mp3"), OutputFormat::mp3, 20.0, 1000.0), TargetProblem::none},
      {"nothing known of the length and size yet", plan(at("ring.ogg"), OutputFormat::ogg), TargetProblem::none},
      {"the song in another letter case",
       plan(test::device(test::fixture_path("CHECK_TARGET_Song.wav")), OutputFormat::mp3), TargetProblem::is_source},
      {"the song through a link", plan(at("link.mp3"), OutputFormat::mp3), TargetProblem::is_source},
      {"a folder", plan(at("taken.mp3"), OutputFormat::mp3), TargetProblem::is_folder},
      {"an extension of no ring tone", plan(at("ring.m4a"), OutputFormat::mp3), TargetProblem::wrong_extension},
      {"another format's extension", plan(at("ring.mp3"), OutputFormat::ogg), TargetProblem::wrong_extension},
      {"no extension", plan(at("ring"), OutputFormat::mp3), TargetProblem::wrong_extension},
      {"the extension in capitals", plan(at("ring.OGG"), OutputFormat::ogg), TargetProblem::none},
      {"half a second", plan(at("ring.mp3"), OutputFormat::mp3, 0.5), TargetProblem::too_short},
      {"just over half a second", plan(at("ring.mp3"), OutputFormat::mp3, 0.501), TargetProblem::none},
      {"a folder that is not there", plan(at("gone/ring.mp3"), OutputFormat::mp3), TargetProblem::no_folder},
      {"an existing file", plan(at("old.mp3"), OutputFormat::mp3), TargetProblem::exists},
      {"an existing file that may go", plan(at("old.mp3"), OutputFormat::mp3, {}, {}, true), TargetProblem::none},
      {"an M4R past forty seconds", plan(at("ring.m4r"), OutputFormat::m4r, 40.001),
       TargetProblem::too_long_for_iphone},
      {"an M4R of forty seconds", plan(at("ring.m4r"), OutputFormat::m4r, 40.0), TargetProblem::none},
      {"a long M4R wanted", plan(at("ring.m4r"), OutputFormat::m4r, 41.0, {}, false, true), TargetProblem::none},
      {"a long Ogg", plan(at("ring.ogg"), OutputFormat::ogg, 41.0), TargetProblem::none},
      {"more than the disk holds", plan(at("ring.mp3"), OutputFormat::mp3, 20.0, 1e18), TargetProblem::no_room},
      {"the earlier reason first", plan(at("old.mp3"), OutputFormat::mp3, 0.2, 1e18), TargetProblem::too_short},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each plan is checked on its own; nothing but the files on disk is shared between cases.
    EXPECT_EQ(check_target(c.plan), c.expected);
  }
}

}  // namespace
}  // namespace cadenzo::conversion
