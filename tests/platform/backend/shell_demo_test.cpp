// shell-demo driven headless by scripts: screenshots are checked by regions and
// colours, not against whole pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/png_writer.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell_theme.h"
#include "platform/system/host_folders.h"
#include "support/child_process.h"

namespace cadenzo::platform {
namespace {

using testing_support::run_process;

class ShellDemoTest : public testing::Test {
 protected:
  void SetUp() override {
    folder =
        std::filesystem::path(std::getenv("CADENZO_TEST_ROOT") ? std::getenv("CADENZO_TEST_ROOT") : "/tmp") / "demo";
    std::filesystem::create_directories(folder);
  }
  // Runs the demo with the script and extra options; screenshots land in `folder`.
  testing_support::ProcessResult run(const std::string& script, std::vector<std::string> options = {}) {
    const auto file = folder / "steps.txt";
    std::ofstream(file) << script;
    options.push_back("--script=" + file.string());
    return run_process(SHELL_DEMO_BINARY, options, 60000);
  }
  Bitmap shot(const char* name) {
    auto b = read_png(folder / name);
    EXPECT_TRUE(b) << name;
    return b ? *b : Bitmap();
  }
  static int count(const Bitmap& b, Color c, Rect area) {
    area = intersect(area, b.bounds());
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) n += b.pixel(x, y) == c;
    }
    return n;
  }
  std::filesystem::path folder;
};

TEST_F(ShellDemoTest, StackedWindowsTextAndTheMaskedSprite) {
  const auto result = run("screenshot " + (folder / "start.png").string() + "\ntap 100 100\nscreenshot " +
                          (folder / "main.png").string() + "\n");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Bitmap start = shot("start.png");
  ASSERT_EQ(start.size(), (Size{480, 640}));
  // The palette window (front, four squares of about 48 pixels) over the notes window,
  // at a fifth of the width from the middle of the work area down.
  const Rect palette{240, 52 + 268 + 67, 240 + 96, 52 + 268 + 67 + 96};
  for (Color c : {rgb(220, 30, 30), rgb(30, 160, 30), rgb(30, 60, 220), rgb(240, 200, 0)}) {
    EXPECT_NEAR(count(start, c, palette), 47 * 47, 200) << std::hex << c;
  }
  EXPECT_GT(count(start, rgb(255, 255, 220), start.bounds()), 10000) << "the notes window";
  // A tap on the main window brings it to the front over the others.
  const Bitmap main = shot("main.png");
  EXPECT_EQ(count(main, rgb(255, 255, 220), main.bounds()), 0);
  // Text in the upper part of the main window: dark pixels in each sample line.
  EXPECT_GT(count(main, rgb(0, 0, 0), {0, 52, 480, 200}), 300);
  // The masked sprite at its place: its centre is yellow, its ring red, and the
  // corners of its square show the page and the stripes, not black.
  const int top = 640 - 52 - 72;  // the main window ends at the menu bar
  EXPECT_EQ(main.pixel(12 + 24, top + 24), rgb(255, 220, 0));
  EXPECT_EQ(main.pixel(12 + 24, top + 3), rgb(220, 30, 30));
  EXPECT_EQ(main.pixel(12, top), rgb(250, 250, 240));
  EXPECT_EQ(main.pixel(12, top + 3), rgb(40, 90, 200)) << "a stripe shows through";
  // The stretched copy is twice the size: its yellow centre spans about 48 pixels.
  EXPECT_NEAR(count(main, rgb(255, 220, 0), {84, top - 24, 180, top + 72}), 3.14 * 24 * 24, 300);
  // The bars: navigation with the OK button, soft keys at the bottom.
  EXPECT_EQ(main.pixel(2, 2), rgb(0, 40, 120));
  EXPECT_EQ(main.pixel(2, 637), rgb(214, 211, 206));
}

TEST_F(ShellDemoTest, PopupMenuMessageBoxAndSoftKeyMenu) {
  const auto result = run("tap 100 100\nkey P\nscreenshot " + (folder / "popup.png").string() +
                          "\nkey Down\nkey Down\nkey Enter\n"
                          "key Q\nscreenshot " +
                          (folder / "box.png").string() +
                          "\nkey N\n"
                          "key F2\nscreenshot " +
                          (folder / "menu.png").string() + "\nkey Esc\n");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("popup chose 107"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("question answered 7"), std::string::npos) << result.out;

  const Bitmap popup = shot("popup.png");
  // Centred on the screen: white with a black frame somewhere left of the centre.
  EXPECT_EQ(popup.pixel(240, 320 - 2), rgb(255, 255, 255));
  int frame_x = -1;
  for (int x = 240; x > 0; --x) {
    if (popup.pixel(x, 320) == rgb(0, 0, 0) && popup.pixel(x - 1, 320) != rgb(255, 255, 255)) {
      frame_x = x;
      break;
    }
  }
  EXPECT_GT(frame_x, 0);
  EXPECT_GT(count(popup, rgb(150, 150, 150), {0, 200, 480, 440}), 20) << "the disabled item's grey text";

  const Bitmap box = shot("box.png");
  EXPECT_GT(count(box, rgb(0, 40, 120), {0, 150, 480, 500}), 5000) << "the box's caption bar";
  EXPECT_GT(count(box, rgb(255, 204, 0), {0, 150, 480, 500}), 300) << "the warning sign";

  const Bitmap menu = shot("menu.png");
  // The right soft key's menu opens above the bar at the right edge.
  EXPECT_EQ(menu.pixel(475, 640 - 52 - 8), rgb(255, 255, 255));
  EXPECT_EQ(menu.pixel(479, 640 - 52 - 8), rgb(0, 0, 0)) << "its frame";
}

TEST_F(ShellDemoTest, TheClassicBarAndTheNativeEditBox) {
  // At 240 x 320 and 96 dpi: bars of 26 pixels; the classic bar's first button is the
  // drop-down "Menu".
  const auto result =
      run("tap 10 307\nscreenshot " + (folder / "classic.png").string() +
              "\nkey Esc\ntap 20 196\nkey Shift+Home\nscreenshot " + (folder / "edit.png").string() + "\n",
          {"--device=pocketpc"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Bitmap classic = shot("classic.png");
  ASSERT_EQ(classic.size(), (Size{240, 320}));
  EXPECT_EQ(classic.pixel(6, 320 - 26 - 6), rgb(255, 255, 255)) << "the drop-down opened upward at the left";
  // The edit box, 16 + 72 pixels above the bottom of the main window, has the focus
  // (a highlighted frame) and its text selected up to the caret (the selection colour).
  const Bitmap edit = shot("edit.png");
  const Rect box{8, 150, 232, 210};
  EXPECT_GT(count(edit, rgb(49, 106, 197), box), 400) << "frame and selection";
  EXPECT_GT(count(edit, rgb(255, 255, 255), box), 300) << "white text on the selection, white field";
}

TEST_F(ShellDemoTest, AFailingExpectationStopsTheScriptAndNamesTheStep) {
  const auto result = run("tap 100 100\nexpect pixel 2 2 123456\nscreenshot never.png\n");
  EXPECT_EQ(result.exit_code, 4);
  EXPECT_NE(result.err.find("line 2: expect pixel 2 2 123456: the pixel is 002878"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists("never.png"));
  const auto malformed = run("tap here\n");
  EXPECT_EQ(malformed.exit_code, 4);
  EXPECT_NE(malformed.err.find("line 1: tap needs X Y"), std::string::npos) << malformed.err;
}

TEST_F(ShellDemoTest, RotationRegistryFilesAndLogSteps) {
  // A log line as the program writes them: UTF-16LE in the state folder.
  std::filesystem::create_directories(state_folder());
  {
    std::ofstream log(state_folder() / "cadenzo.txt1", std::ios::binary);
    for (char c : std::string("FormImpl::window_proc WM_COMMAND IDOK\n")) log << c << '\0';
  }
  const auto shot_path = (folder / "turned.png").string();
  const auto result = run("rotate\nscreenshot " + shot_path + "\nwait file " + shot_path + " 1\nexpect file " +
                          shot_path + "\nexpect no-file " + (folder / "absent").string() +
                          "\nregistry HKEY_CURRENT_USER\\Software\\DemoTest Answer dword 42\n"
                          "wait log \"WM_COMMAND IDOK\" 1\nexpect log \"window_proc\"\n");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Bitmap turned = shot("turned.png");
  EXPECT_EQ(turned.size(), (Size{640, 480}));
  EXPECT_EQ(turned.pixel(636, 2), rgb(0, 40, 120)) << "the navigation bar spans the new width";
  RegistryKey key;
  ASSERT_EQ(Registry::user().create_key(RegistryRoot::current_user, u"Software\\DemoTest", key),
            RegistryStatus::success);
  std::byte value[4];
  const auto query = Registry::user().query_value(key, u"Answer", value);
  EXPECT_EQ(query.status, RegistryStatus::success);
  EXPECT_EQ(std::to_integer<int>(value[0]), 42);

  const auto missing = run("expect log \"never written\"\n");
  EXPECT_EQ(missing.exit_code, 4);
  EXPECT_NE(missing.err.find("no such log line"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace cadenzo::platform
