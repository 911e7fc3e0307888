#pragma once
// The registry's text file, in the spirit of .reg files so a person can read it:
//   [HKEY_CURRENT_USER\Software\XAMO]
//   "Log"=dword:00000001
//   "Language"="english"
//   "Other"=hex(7):61,00,00,00,00,00
// UTF-8; quoted names and strings escape \ " and control characters, and an unpaired
// surrogate as \uXXXX; key paths write %, [, ], control characters and unpaired
// surrogates as %XXXX (one UTF-16 unit). Lines the reader does not understand (a type
// it does not know, a broken string, a comment of a person's) are kept as they are and
// written back where they stood.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

namespace cadenzo::platform {

// A line that was not understood: written back after `after_values` of its key's values.
struct KeptLine {
  std::size_t after_values = 0;
  std::string text;
};

struct RegistryFileKey {
  std::u16string path;
  std::vector<std::pair<std::u16string, RegistryValue>> values;
  std::vector<KeptLine> kept;
};

struct RegistryFile {
  std::vector<std::string> leading;  // kept lines before the first key
  std::vector<RegistryFileKey> keys;
  // Text that held something but not one key or value the reader understood.
  bool unreadable = false;
};

RegistryFile parse_registry_file(std::string_view text);
std::string format_registry_file(const RegistryFile& file);

}  // namespace cadenzo::platform
