// Pictures the real program takes of its controls, checked by region on every device
// profile: the focus is plain to see, and so are the marked fragment, the waveform and a
// fine-tuning step on the position bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "audio/support/fixtures.h"
#include "e2e/program_world.h"
#include "platform/gfx/png_writer.h"

namespace cadenzo::e2e {
namespace {

namespace fs = std::filesystem;
using platform::Bitmap;
using platform::Color;

constexpr int song_rate = 44100;
constexpr int song_bytes_per_second = song_rate * 4;  // 16-bit stereo
constexpr double song_seconds = 12.0;

int channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// How far apart two colours are: the largest difference of a channel.
int distance(Color a, Color b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
  return most;
}

// The pixels that two pictures of one control have in different colours.
int differing_pixels(const Bitmap& a, const Bitmap& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += distance(a.pixel(x, y), b.pixel(x, y)) > 24;
  }
  return count;
}

// The mean colour of the three columns around `x`, over the middle third of the rows
// (inside the bar's frame whatever its skin).
Color column_colour(const Bitmap& bar, int x) {
  long sums[3] = {0, 0, 0};
  int n = 0;
  for (int y = bar.height() / 3; y < bar.height() * 2 / 3; ++y) {
    for (int dx = -1; dx <= 1; ++dx) {
      const Color c = bar.pixel(x + dx, y);
      for (int i = 0; i < 3; ++i) sums[i] += channel(c, 8 * i);
      ++n;
    }
  }
  Color mean = 0;
  for (int i = 0; i < 3; ++i) mean |= static_cast<Color>(sums[i] / n) << (8 * i);
  return mean;
}

class ScreenshotRegions : public testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    world = std::make_unique<ProgramWorld>(testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path song = world->music() / "song.wav";
    const test::Tone spec{2, 16, song_rate, song_seconds, 0.5, 440};
    test::write_file(song.string(), test::wav_bytes(spec, test::synthesize(spec)));
    world->write_settings(world->music(), song);
  }
  fs::path shot(const std::string& name) const { return world->root() / (name + ".png"); }
  std::string take(const std::string& control, const std::string& name) const {
    return "screenshot control " + control + " " + quoted(shot(name).string()) + "\n";
  }
  Bitmap read(const std::string& name) const {
    auto bitmap = platform::read_png(shot(name));
    EXPECT_TRUE(bitmap) << name;
    return bitmap ? std::move(*bitmap) : Bitmap();
  }

  std::unique_ptr<ProgramWorld> world;
};

// Where a colour stands in the middle row of a picture of the bar: the first and last
// column holding it; nothing when none does.
std::optional<std::pair<int, int>> columns_of(const Bitmap& bar, Color colour) {
  std::optional<std::pair<int, int>> found;
  for (int x = 0; x < bar.width(); ++x) {
    for (int y = 0; y < bar.height(); ++y) {
      if (bar.pixel(x, y) != colour) continue;
      if (!found) found = std::pair{x, x};
      found->second = x;
      break;
    }
  }
  return found;
}

int count_colour(const Bitmap& picture, Color colour) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == colour;
  return n;
}

// The default skin's colours: the handles of the borders, the waveform outside and in
// the fragment.
constexpr Color handle = platform::rgb(0xA6, 0x54, 0x00);
constexpr Color wave = platform::rgb(84, 101, 115);
constexpr Color wave_in_fragment = platform::rgb(102, 51, 0);

// On the fine-tuning panel (drawn buttons on every profile, the Smartphone's too) Tab
// moves the focus from Done to the button for an earlier start. While listening the
// bar shows the fragment between its borders over the song's waveform; while the start
// is tuned it shows the seconds around it, and one step moves the drawn border.
TEST_P(ScreenshotRegions, TheFocusTheFragmentAndOneStepStandOut) {
  world->run(GetParam(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait control btnStart visible\nwait settled\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "wait position 2\n"
             "press control btnStart\n"
             "wait control btnFinish visible\nwait settled\n"
             "wait position 4\n" +
                 take("pbPosition", "bar") +
                 "press control btnFinish\n"
                 "wait control chkPlay visible\nwait settled\n"
                 "press control btnExact\n"
                 "wait control btnLeftStart visible\nwait settled\n"
                 "expect control btnConfirm focused\n" +
                 take("btnLeftStart", "earlier-unfocused") + take("btnConfirm", "done-focused") +
                 "key Tab\n"
                 "expect control btnLeftStart focused\n" +
                 take("btnLeftStart", "earlier-focused") + take("btnConfirm", "done-unfocused") +
                 take("pbPosition", "zoomed") + "press control btnRightStart\nwait 0.3\n" +
                 take("pbPosition", "stepped"));

  for (const auto& [unfocused, focused] :
       {std::pair{"earlier-unfocused", "earlier-focused"}, std::pair{"done-unfocused", "done-focused"}}) {
    SCOPED_TRACE(focused);
    const Bitmap before = read(unfocused), after = read(focused);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_GT(before.width(), 0);
    // At least a ring around half of the button's edge.
    EXPECT_GE(differing_pixels(before, after), before.width() + before.height());
  }

  // Listening: the fragment (from the start to what is heard) stands out from the rest
  // of the song, and the waveform is drawn in both colours.
  const auto lines = world->log_lines("FormMain::catch_start left=");
  ASSERT_FALSE(lines.empty());
  long long left = 0;
  ASSERT_EQ(std::sscanf(lines.back().c_str() + lines.back().find("left="), "left=%lld", &left), 1);
  const double from = left / (song_bytes_per_second * song_seconds);
  ASSERT_GT(from, 0.1);
  ASSERT_LT(from, 0.5);
  const Bitmap bar = read("bar");
  ASSERT_GT(bar.width(), 0);
  auto at = [&](double fraction) { return column_colour(bar, static_cast<int>(fraction * bar.width())); };
  const double inside = from + 1.0 / song_seconds;
  const Color before = at(from / 2), in = at(inside), after = at((inside + 1) / 2 + 0.1);
  EXPECT_GT(distance(in, before), 48) << std::hex << in << " " << before;
  EXPECT_GT(distance(in, after), 48) << std::hex << in << " " << after;
  EXPECT_GT(count_colour(bar, wave), bar.width() / 2);
  EXPECT_GT(count_colour(bar, wave_in_fragment), 4);

  // Fine-tuning: the border stands at the middle of the view, one step of a tenth of a
  // second moves it by pixels one can see, and the waveform is drawn on both sides.
  const Bitmap zoomed = read("zoomed"), stepped = read("stepped");
  const auto border = columns_of(zoomed, handle), moved = columns_of(stepped, handle);
  ASSERT_TRUE(border && moved);
  // The first handle from the left is the start's (its 6 pixels, at scale 2 twelve).
  EXPECT_NEAR(border->first, zoomed.width() / 2.0, zoomed.width() / 10.0);
  EXPECT_GE(moved->first - border->first, 2) << "one step moved the border by " << moved->first - border->first;
  EXPECT_GT(count_colour(zoomed, wave), zoomed.width() / 2);
  EXPECT_GT(count_colour(zoomed, wave_in_fragment), zoomed.width() / 2);
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenshotRegions, testing::ValuesIn(devices()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadenzo::e2e
