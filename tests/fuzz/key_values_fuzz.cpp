// Settings and language files: the text reading and the key/value parser.
#include <cstdint>
#include <string>

#include "base/file_stream.h"
#include "base/ini_file.h"
#include "base/text_file.h"
#include "fuzz_input_file.h"
#include "platform/system/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cadenzo;
  const std::string& path = fuzzing::input_file(data, size, ".lng");
  FileStream stream(platform::utf8_to_utf16(path), FileStream::read_mode);
  const WString text = read_text_file(stream);
  parse_key_values(text);
  return 0;
}
