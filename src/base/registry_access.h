#pragma once
// Registry access by textual path ("HKEY_CURRENT_USER\Software\XAMO"). Every
// operation opens its key with create-or-open, so reading a missing key creates it.
#include <cstdint>
#include <optional>

#include "base/wide_string.h"
#include "platform/registry/registry.h"

namespace cadenzo {

inline constexpr WStringView program_registry_key = u"HKEY_CURRENT_USER\\Software\\XAMO";

struct RegistryPath {
  platform::RegistryRoot root;
  WString subkey;
};
// The path must start with one of the four root names (case matters) followed by one
// separator character; anything else, "HKEY_CURRENT_CONFIG" included, is invalid.
std::optional<RegistryPath> split_registry_path(WStringView path);

// Each returns false and leaves its output alone on any failure: a bad path, a key
// that cannot be opened, a missing value, a value of another type.
bool reg_read_dword(WStringView path, WStringView name, std::uint32_t& value);
bool reg_read_string(WStringView path, WStringView name, WString& value);
bool reg_write_string(WStringView path, WStringView name, WStringView value);
bool reg_write_dword(WStringView path, WStringView name, std::uint32_t value);

// Whether the phone has an active call ("Active Call Count" is non-zero).
bool is_call_active();

}  // namespace cadenzo
