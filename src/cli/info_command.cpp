// "cadenzo-cli info [--json] FILE...": what each file opens as.
#include <cstdio>
#include <string>
#include <vector>

#include "audio/core/media_types.h"
#include "cli/audio_command_support.h"
#include "cli/audio_commands.h"
#include "cli/registry_command.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {
namespace {

const char* unit_name(const WString& type) {
  if (type == media_type::mp3) return "bytes";
  if (type == media_type::pcm) return "data bytes";
  if (type == media_type::adpcm || type == media_type::gsm) return "blocks";
  return "samples";
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void print_file(const std::string& path, MediaFile& file, bool json) {
  MediaReader& reader = file.reader();
  const std::string type = platform::utf16_to_utf8(file.type_name());
  const std::string name = platform::utf16_to_utf8(file.display_name());
  const long long length = reader.length();
  if (json) {
    std::printf(
        "{\"file\":%s,\"type\":%s,\"name\":%s,\"channels\":%d,\"bits\":%d,\"sample_rate\":%d,\"bitrate\":%d,"
        "\"length\":%lld,\"unit\":%s,\"duration\":%.3f}\n",
        json_string(path).c_str(), json_string(type).c_str(), json_string(name).c_str(), reader.channels(),
        reader.bits_per_sample(), reader.sample_rate(), reader.bitrate(), length,
        json_string(unit_name(file.type_name())).c_str(), reader.duration());
    return;
  }
  std::printf(
      "%s\n  type:        %s\n  name:        %s\n  channels:    %d\n  bits:        %d\n"
      "  sample rate: %d Hz\n  bitrate:     %d bit/s\n  length:      %lld %s\n  duration:    %.3f s\n",
      path.c_str(), type.c_str(), name.c_str(), reader.channels(), reader.bits_per_sample(), reader.sample_rate(),
      reader.bitrate(), length, unit_name(file.type_name()), reader.duration());
}

}  // namespace

int run_info_command(const std::vector<std::string>& args) {
  bool json = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "cadenzo-cli info: unknown option '%s'\n", arg.c_str());
      return exit_usage;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    std::fputs("usage: cadenzo-cli info [--json] FILE...\n", stderr);
    return exit_usage;
  }
  int result = exit_ok;
  for (const std::string& path : paths) {
    auto file = open_input(path);
    if (!file) {
      result = exit_unreadable;
      continue;
    }
    print_file(path, *file, json);
  }
  return result;
}

}  // namespace cadenzo::cli
