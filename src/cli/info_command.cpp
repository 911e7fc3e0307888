// "cadenzo-cli info [--json] FILE...": what each file opens as.
#include <cstdio>
#include <string>
#include <vector>

#include "audio/core/media_types.h"
#include "base/json_text.h"
#include "base/terminal_text.h"
#include "cli/audio_command_support.h"
#include "cli/audio_commands.h"
#include "cli/registry_command.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {
namespace {

// The unit that reader.length() counts in, printed after the length: byte counts for mp3 and pcm,
// blocks for adpcm and gsm, samples for every other type.
const char* unit_name(const WString& type) {
  if (type == media_type::mp3) return "bytes";
  if (type == media_type::pcm) return "data bytes";
  if (type == media_type::adpcm || type == media_type::gsm) return "blocks";
  return "samples";
}

// Both forms carry the same fields. JSON gives one object on one line per file, so a script can
// read the output line by line.
void print_file(const std::string& path, MediaFile& file, bool json) {
  MediaReader& reader = file.reader();
  const std::string type = platform::utf16_to_utf8(file.type_name());
  const std::string name = platform::utf16_to_utf8(file.display_name());
  const long long length = reader.length();
  if (json) {
    bool replaced = false;
    // json_string sets replaced when the path had to be altered to be quoted.
    const std::string quoted_path = json_string(path, &replaced);
    // A path that is not UTF-8 is also given byte for byte, so a script can reach the file.
    const std::string exact = replaced ? ",\"file_hex\":\"" + hex_bytes(path) + "\"" : "";
    std::printf(
        "{\"file\":%s%s,\"type\":%s,\"name\":%s,\"channels\":%d,\"bits\":%d,\"sample_rate\":%d,\"bitrate\":%d,"
        "\"length\":%lld,\"unit\":%s,\"duration\":%.3f}\n",
        quoted_path.c_str(), exact.c_str(), json_string(type).c_str(), json_string(name).c_str(), reader.channels(),
        reader.bits_per_sample(), reader.sample_rate(), reader.bitrate(), length,
        json_string(unit_name(file.type_name())).c_str(), reader.duration());
    return;
  }
  // Text for people goes through terminal_text; the JSON form does not, as json_string escapes it
  // instead.
  std::printf(
      "%s\n  type:        %s\n  name:        %s\n  channels:    %d\n  bits:        %d\n"
      "  sample rate: %d Hz\n  bitrate:     %d bit/s\n  length:      %lld %s\n  duration:    %.3f s\n",
      terminal_text(path).c_str(), terminal_text(type).c_str(), terminal_text(name).c_str(), reader.channels(),
      reader.bits_per_sample(), reader.sample_rate(), reader.bitrate(), length, unit_name(file.type_name()),
      reader.duration());
}

}  // namespace

// A file that cannot be opened does not stop the rest. The result is 2 if any file failed, even
// when the others were printed.
int run_info_command(const Arguments& args) {
  const bool json = args.has("--json");
  int result = exit_ok;
  for (const std::string& path : args.operands) {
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
