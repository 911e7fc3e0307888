// cadenzo-skinc: the skin author's tool.
//   cadenzo-skinc build SOURCE -o FILE.skin [--art DIR]
//   cadenzo-skinc dump FILE.skin
//   cadenzo-skinc check FILE.skin --device pocketpc|pocketpc5|smartphone --screen WxH --dpi N [--tag TEXT] [--require
//   FILE]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/replace_file.h"
#include "platform/system/utf.h"
#include "tools/skinc/skin_check.h"
#include "tools/skinc/skin_json.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"

using namespace cadenzo;
using namespace cadenzo::skinc;

namespace {

// A bad command line and an unreadable or invalid --require file both give 2. The check command
// passes check_skin's own 0, 1 or 2 through unchanged.
constexpr int exit_ok = 0, exit_failed = 1, exit_usage = 2;

// Prints the synopsis to stderr and returns exit_usage, so callers can simply return usage().
int usage() {
  std::fputs(
      "usage: cadenzo-skinc build SOURCE -o FILE.skin [--art DIR]\n"
      "       cadenzo-skinc dump FILE.skin\n"
      "       cadenzo-skinc check FILE.skin --device pocketpc|pocketpc5|smartphone --screen WxH --dpi N [--tag TEXT] "
      "[--require FILE]\n"
      "SOURCE is a skin source (see data/skins) or a JSON dump; bitmaps are looked for in DIR\n"
      "(default: the folder of SOURCE).\n",
      stderr);
  return exit_usage;
}

bool read_file(const std::string& path, std::string& text) {
  // Binary mode, so skin bytes and source line endings reach the parsers unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Options may come in any order. The first argument not starting with '-' is the source; a second
// such argument, an unknown option or an option without its value goes to usage.
int build(const std::vector<std::string>& args) {
  std::string source, output, art;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (args[i] == "--art" && i + 1 < args.size()) {
      art = args[++i];
    } else if (source.empty() && args[i].rfind("-", 0) != 0) {
      source = args[i];
    } else {
      return usage();
    }
  }
  if (source.empty() || output.empty()) return usage();
  // For example, source skins/blue.txt with no --art makes the absolute skins folder the bitmap
  // folder.
  if (art.empty()) art = std::filesystem::absolute(source).parent_path().string();
  std::string text;
  if (!read_file(source, text)) {
    std::fprintf(stderr, "cadenzo-skinc: cannot read %s\n", source.c_str());
    return exit_failed;
  }
  SkinModel model;
  std::string error;
  bool ok;
  // The choice rests only on the name: a ".json" suffix is read as a dump in the form dump writes,
  // and anything else as a skin source.
  if (ends_with(source, ".json")) {
    ok = model_from_json(text, model, error);
    if (!ok) error = source + ": " + error;
  } else {
    ok = parse_skin_source(text, source, art, model, error);
  }
  // A dump lists only picture names, so each must exist as NAME.bmp under the art folder. The
  // first absent file stops the build with its full path.
  if (ok && ends_with(source, ".json")) {
    // A dump names its bitmaps; they must be there all the same.
    for (const auto& name : model.pictures) {
      const auto file = std::filesystem::path(art) / (platform::utf16_to_utf8(name) + ".bmp");
      if (!std::filesystem::exists(file)) {
        ok = false;
        error = source + ": bitmap " + file.string() + " is missing";
        break;
      }
    }
  }
  if (!ok) {
    std::fprintf(stderr, "cadenzo-skinc: %s\n", error.c_str());
    return exit_failed;
  }
  // Errors from write_skin are reported against the source path, since the output has not been
  // written yet.
  const WriteResult result = write_skin(model);
  if (!result.error.empty()) {
    std::fprintf(stderr, "cadenzo-skinc: %s: %s\n", source.c_str(), result.error.c_str());
    return exit_failed;
  }
  // Through a temporary file, so a failed build never leaves half a skin behind.
  const std::string_view bytes(reinterpret_cast<const char*>(result.bytes.data()), result.bytes.size());
  if (const auto written = platform::replace_file(output, bytes); !written) {
    std::fprintf(stderr, "cadenzo-skinc: cannot write %s: %s\n", output.c_str(), std::strerror(written.error));
    return exit_failed;
  }
  return exit_ok;
}

// Takes exactly one path. The file must pass SkinImage's validation before its JSON goes to
// stdout.
int dump(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage();
  std::string text;
  if (!read_file(args[0], text)) {
    std::fprintf(stderr, "cadenzo-skinc: cannot read %s\n", args[0].c_str());
    return exit_failed;
  }
  const SkinImage image(std::vector<std::uint8_t>(text.begin(), text.end()));
  if (!image.valid()) {
    std::fprintf(stderr, "cadenzo-skinc: %s is not a valid skin: %s\n", args[0].c_str(), image.problem().c_str());
    return exit_failed;
  }
  std::fputs(dump_json(image).c_str(), stdout);
  return exit_ok;
}

int check(const std::vector<std::string>& args) {
  CheckRequest request;
  bool screen_given = false, dpi_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--device" && has_value) {
      platform::DeviceKind kind;
      if (!platform::parse_device_kind(args[++i], kind)) return usage();
      // --device replaces the whole profile with the kind's defaults, so a screen or dpi given
      // earlier is copied back from the saved profile, and one given later simply overwrites. For
      // example, "--screen 320x240 --device smartphone" keeps 320x240.
      const auto screen = request.device;
      request.device = platform::default_profile(kind);
      if (screen_given)
        request.device.screen_width = screen.screen_width, request.device.screen_height = screen.screen_height;
      if (dpi_given) request.device.dpi = screen.dpi;
    } else if (a == "--screen" && has_value) {
      int w = 0, h = 0;
      if (std::sscanf(args[++i].c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return usage();
      request.device.screen_width = w;
      request.device.screen_height = h;
      screen_given = true;
    } else if (a == "--dpi" && has_value) {
      request.device.dpi = std::atoi(args[++i].c_str());
      if (request.device.dpi <= 0) return usage();
      dpi_given = true;
    } else if (a == "--require" && has_value) {
      std::string text, error;
      if (!read_file(args[++i], text)) {
        std::fprintf(stderr, "cadenzo-skinc: cannot read %s\n", args[i].c_str());
        // A bad --require file exits with exit_usage rather than exit_failed, so it is not
        // mistaken for a failing skin.
        return exit_usage;
      }
      if (!parse_requirements(text, args[i], request.required, error)) {
        std::fprintf(stderr, "cadenzo-skinc: %s\n", error.c_str());
        return exit_usage;
      }
    } else if (a == "--tag" && has_value) {
      request.version_tag = platform::utf8_to_utf16(args[++i]);
    } else if (request.skin_path.empty() && a.rfind("-", 0) != 0) {
      request.skin_path = a;
    } else {
      return usage();
    }
  }
  if (request.skin_path.empty()) return usage();
  std::string report;
  // The report is printed even when the check fails, and check_skin's return value becomes the
  // exit code.
  const int result = check_skin(request, report);
  std::fputs(report.c_str(), stdout);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name; the first remaining argument is the command and the rest go to its
  // handler.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "build") return build(args);
  if (command == "dump") return dump(args);
  if (command == "check") return check(args);
  return usage();
}
