#pragma once
// The registry's text file, in the spirit of .reg files so a person can read it:
//   [HKEY_CURRENT_USER\Software\XAMO]
//   "Log"=dword:00000001
//   "Language"="english"
//   "Other"=hex(7):61,00,00,00,00,00
// UTF-8; quoted names and strings escape \ " and control characters, and an unpaired
// surrogate as \uXXXX; key paths write %, [, ], control characters and unpaired
// surrogates as %XXXX (one UTF-16 unit). Unreadable lines are skipped.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

namespace cadenzo::platform {

struct RegistryFileKey {
  std::u16string path;
  std::vector<std::pair<std::u16string, RegistryValue>> values;
};

std::vector<RegistryFileKey> parse_registry_file(std::string_view text);
std::string format_registry_file(const std::vector<RegistryFileKey>& keys);

}  // namespace cadenzo::platform
