// Settings and language files: the text reading and the key/value parser.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/file_stream.h"
#include "base/ini_file.h"
#include "base/text_file.h"
#include "platform/system/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cadenzo;
  static const std::string path = "/tmp/cadenzo-fuzz-" + std::to_string(getpid()) + ".lng";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  FileStream stream(platform::utf8_to_utf16(path), FileStream::read_mode);
  const WString text = read_text_file(stream);
  parse_key_values(text);
  return 0;
}
