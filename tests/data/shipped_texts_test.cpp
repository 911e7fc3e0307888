// Every fixed text of the shipped skins, in every shipped language, on every screen
// family of the device flavour: a label shows all of its lines, a button all of its
// word. Found once by looking at pictures; kept by this check.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "base/host_path.h"
#include "controls/control_label.h"
#include "platform/system/utf.h"
#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {
namespace {

namespace fs = std::filesystem;

// Each skin, and the (form, control) pairs of its source that carry a text key. A
// form's name without its screen suffix finds the design the screen gets.
struct TextControl {
  std::string form, control;
};

std::vector<TextControl> text_controls(const fs::path& source) {
  static const std::regex form_line(R"(^form (\w+?)(_Tall|_Short|_SPTall|_SPWide|_SPTurned|_SP)?\b)");
  static const std::regex control_line(R"(^\s*control (\w+) \{.*\bText = ")");
  std::set<std::pair<std::string, std::string>> seen;
  std::vector<TextControl> found;
  std::ifstream in(source);
  std::string line, form;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, form_line)) form = m[1];
    if (std::regex_search(line, m, control_line) && seen.insert({form, m[1]}).second) found.push_back({form, m[1]});
  }
  return found;
}

// The screens of each family, with the work area its bars leave.
struct Screen {
  platform::Size size, work_area;
};
std::vector<Screen> screens_of_this_device() {
  if (is_smartphone_device()) {
    return {{{176, 220}, {176, 180}}, {{220, 176}, {220, 136}}, {{240, 320}, {240, 266}}, {{320, 240}, {320, 186}}};
  }
  return {{{240, 320}, {240, 268}}, {{240, 400}, {240, 348}}, {{240, 240}, {240, 188}}, {{320, 240}, {320, 188}}};
}

// The caption control only names the window: the title bar draws that text. On a
// Smartphone a form's button is an entry of the soft keys' menu unless the skin keeps
// it off the menu, so its control's size does not hold its text.
bool draws_its_text(Properties& skin, const TextControl& c) {
  if (c.control == "btnCaption") return false;
  if (!is_smartphone_device() || c.control.rfind("btn", 0) != 0) return true;
  const WString form = platform::utf8_to_utf16(c.form), control = platform::utf8_to_utf16(c.control);
  return skin.get_string(form, control, u"Action", u"") == u"BUTTON_NO_MENU";
}

// The process runs as the device it tests while the check lasts, as the forms would:
// the skin picks the device's forms by it.
class AsTestDevice {
 public:
  AsTestDevice() : saved_(platform::device_profile()) {
    platform::set_device_profile(platform::default_profile(test_device()));
  }
  ~AsTestDevice() { platform::set_device_profile(saved_); }

 private:
  platform::DeviceProfile saved_;
};

std::string why_it_does_not_fit(Properties& skin, const TextControl& c) {
  const WString form = platform::utf8_to_utf16(c.form), control = platform::utf8_to_utf16(c.control);
  const WString text = skin.get_string(form, control, u"Text", u"");
  const platform::Point size = skin.get_point(form, control, u"Size", {0, 0});
  const platform::Point inset_min = skin.get_point(form, control, u"BorderMin", {0, 0});
  const platform::Point inset_max = skin.get_point(form, control, u"BorderMax", inset_min);
  const Font font = skin.get_font(form, control, u"Normal", Font());
  const int width = size.x - inset_min.x - inset_max.x;
  const bool wrapped = skin.get_int(form, control, u"Wrap", 0) != 0;
  const std::vector<WString> lines = wrapped ? break_text(font, text, width) : std::vector<WString>{text};
  int height = 0;
  for (const WString& line : lines) {
    const platform::Size measured = font.measure(line);
    if (measured.width > width)
      return "\"" + platform::utf16_to_utf8(line) + "\" is wider than " + std::to_string(width);
    height += measured.height;
  }
  // A wrapped label draws a line only when it fits whole below the top inset.
  if (wrapped && inset_min.y + height > size.y) {
    return std::to_string(lines.size()) + " lines are taller than " + std::to_string(size.y - inset_min.y);
  }
  return {};
}

TEST(ShippedTexts, EveryFixedTextFitsItsControlInEveryLanguageOnEveryScreen) {
  const AsTestDevice device;
  const fs::path app = CADENZO_APP_DIR, sources = CADENZO_SKIN_SOURCES;
  const std::pair<const char*, const char*> skins[] = {{"skins/default/default.skin", "default/default.skinsrc"},
                                                       {"skins/settings/dialogs.skin", "settings/dialogs.skinsrc"}};
  std::vector<fs::path> languages;
  for (const auto& entry : fs::directory_iterator(app)) {
    if (entry.path().extension() == ".lng") languages.push_back(entry.path());
  }
  ASSERT_GE(languages.size(), 5u);
  int checked = 0;
  for (const auto& [skin_file, source] : skins) {
    const auto controls = text_controls(sources / source);
    ASSERT_FALSE(controls.empty()) << source;
    for (const Screen& screen : screens_of_this_device()) {
      Properties skin(from_host_path((app / skin_file).string()), screen.size, screen.work_area);
      for (const fs::path& language : languages) {
        ASSERT_TRUE(skin.load_language(from_host_path(language.string())));
        for (const TextControl& c : controls) {
          if (!draws_its_text(skin, c) ||
              !skin.has_control(platform::utf8_to_utf16(c.form), platform::utf8_to_utf16(c.control))) {
            continue;
          }
          ++checked;
          const std::string why = why_it_does_not_fit(skin, c);
          EXPECT_EQ(why, "") << language.stem().string() << ", " << screen.size.width << "x" << screen.size.height
                             << ": " << c.form << "." << c.control;
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace cadenzo::testing_forms
