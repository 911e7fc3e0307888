// Pictures the real program takes of its controls, checked by region on every device
// profile: the focus is plain to see, and so is the marked fragment on the position bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// On the fine-tuning panel (drawn buttons on every profile, the Smartphone's too) Tab
// moves the focus from Done to the button for an earlier start; the bar shows the
// fragment between its borders.
TEST_P(ScreenshotRegions, TheFocusAndTheFragmentStandOut) {
  world->run(GetParam(), "wait form FormMain\n"
                         "key Enter\n"
                         "wait log \"FormMain::start_preview position=0 \" 5\n"
                         "wait 2\n"
                         "press control btnStart\n"
                         "wait control btnFinish visible\n"
                         "wait 2\n"
                         "press control btnFinish\n"
                         "wait control chkPlay visible\n"
                         "press control btnExact\n"
                         "wait control btnLeftStart visible\n"
                         "expect control btnConfirm focused\n" +
                             take("btnLeftStart", "earlier-unfocused") + take("btnConfirm", "done-focused") +
                             "key Tab\n"
                             "expect control btnLeftStart focused\n" +
                             take("btnLeftStart", "earlier-focused") + take("btnConfirm", "done-unfocused") +
                             // The bar follows the form's next tick.
                             "wait 0.5\n" + take("pbPosition", "bar"));

  for (const auto& [unfocused, focused] : {std::pair{"earlier-unfocused", "earlier-focused"},
                                           std::pair{"done-unfocused", "done-focused"}}) {
    SCOPED_TRACE(focused);
    const Bitmap before = read(unfocused), after = read(focused);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_GT(before.width(), 0);
    // At least a ring around half of the button's edge.
    EXPECT_GE(differing_pixels(before, after), before.width() + before.height());
  }

  // Where the borders are on the bar: from the form's log line, as fractions of the
  // song; the bar's frame is a few pixels, far less than the spans sampled here.
  const auto lines = world->log_lines("FormMain::catch_finish left=");
  ASSERT_FALSE(lines.empty());
  long long left = 0, right = 0;
  ASSERT_EQ(std::sscanf(lines.back().c_str() + lines.back().find("left="), "left=%lld right=%lld", &left, &right), 2);
  const double song_bytes = song_bytes_per_second * song_seconds;
  const double from = left / song_bytes, to = right / song_bytes;
  ASSERT_GT(from, 0.1);
  ASSERT_LT(to, 0.6);
  const Bitmap bar = read("bar");
  ASSERT_GT(bar.width(), 0);
  auto at = [&](double fraction) { return column_colour(bar, static_cast<int>(fraction * bar.width())); };
  const Color before = at(from / 2), inside = at((from + to) / 2), after = at((to + 1) / 2);
  EXPECT_GT(distance(inside, before), 48) << std::hex << inside << " " << before;
  EXPECT_GT(distance(inside, after), 48) << std::hex << inside << " " << after;
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenshotRegions, testing::ValuesIn(devices()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadenzo::e2e
