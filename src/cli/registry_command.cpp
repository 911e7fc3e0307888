/*
 * Reads and writes single dword or string values of the registry for the command line, checking
 * the key path and then the key and value names before any access. run_registry_command picks get
 * or set by operand count and first word. get tries a dword read, then a string read, and only
 * after both fail works out which message to print. set parses the data by its type word before
 * writing. report_too_large is consulted only after a read or write has failed, so a refused file
 * is named as the cause ahead of the generic messages.
 */
#include "cli/registry_command.h"

#include <charconv>
#include <cstdio>

#include "base/registry_access.h"
#include "cli/help_text.h"
#include "platform/registry/registry.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {

namespace {

using platform::utf16_to_utf8;
using platform::utf8_to_utf16;

// The usage with what KEY looks like, since that is the mistake most often made.
void usage() {
  const CommandSpec& reg = command_spec(Command::reg);
  std::fputs((usage_text(reg) + "\n" + reg.about + "\n").c_str(), stderr);
}

// Control characters would break the registry file's lines: refused before anything
// is written.
bool check_names(const std::string& key, const std::string& name) {
  // The key path is checked before the value name, so when both are bad only the key path is
  // reported.
  for (const auto& [text, what] : {std::pair{&key, "key path"}, std::pair{&name, "value name"}}) {
    if (!platform::valid_registry_name(utf8_to_utf16(*text))) {
      std::fprintf(stderr,
                   "cadenzo-cli: the %s holds a control character (a line feed, a tab or the like), which registry "
                   "names cannot hold\n",
                   what);
      return false;
    }
  }
  return true;
}

// Both commands run this before check_names, and the later split_registry_path in get relies on it
// having succeeded.
bool check_path(const std::string& key) {
  if (split_registry_path(utf8_to_utf16(key))) return true;
  std::fprintf(stderr,
               "cadenzo-cli: '%s' is not a registry key path: it must start with HKEY_CURRENT_USER, "
               "HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT or HKEY_USERS and a backslash\n",
               key.c_str());
  return false;
}

// True, after saying so, when the registry file was refused for its size.
bool report_too_large() {
  auto& registry = platform::Registry::user();
  const std::uint64_t size = registry.refused_size();
  // refused_size stays zero unless the file was refused, so zero means there is nothing to report.
  if (size == 0) return false;
  std::fprintf(stderr,
               "cadenzo-cli: the registry file %s holds %llu bytes, more than the %llu MB a registry file may; "
               "it is neither read nor changed\n",
               registry.file().c_str(), static_cast<unsigned long long>(size),
               static_cast<unsigned long long>(platform::Registry::max_file_bytes / (1024 * 1024)));
  return true;
}

int get(const std::string& key, const std::string& name) {
  if (!check_path(key) || !check_names(key, name)) return exit_usage;
  const WString wkey = utf8_to_utf16(key), wname = utf8_to_utf16(name);
  std::uint32_t number = 0;
  WString text;
  // A dword read is tried before a string read; only when both fail does the command look for a
  // reason.
  if (reg_read_dword(wkey, wname, number)) {
    std::printf("%u\n", number);
    return exit_ok;
  }
  if (reg_read_string(wkey, wname, text)) {
    std::printf("%s\n", utf16_to_utf8(text).c_str());
    return exit_ok;
  }
  // Say why: a file too large to read, absent, or of a type this command does not show.
  if (report_too_large()) return exit_not_found;
  // check_path already accepted this path, so split holds a value. The key is reached through
  // create_key and queried with a one-byte buffer only to learn the status and type. Any status
  // other than not_found is taken to mean the value exists with a type this command does not
  // print.
  const auto split = split_registry_path(wkey);
  platform::RegistryKey opened;
  std::byte probe[1];
  if (platform::Registry::user().create_key(split->root, split->subkey, opened) == platform::RegistryStatus::success) {
    const auto query = platform::Registry::user().query_value(opened, wname, probe);
    if (query.status != platform::RegistryStatus::not_found) {
      std::fprintf(stderr, "cadenzo-cli: value '%s' under '%s' has type %u; reg get shows dword and string values\n",
                   name.c_str(), key.c_str(), static_cast<unsigned>(query.type));
      return exit_not_found;
    }
  }
  // Also reached when create_key does not succeed.
  std::fprintf(stderr, "cadenzo-cli: no value '%s' under '%s'\n", name.c_str(), key.c_str());
  return exit_not_found;
}

// Decimal, or hex after a 0x or 0X prefix. "0x1F" gives 31. "0x" alone is too short for the prefix
// test, so it is read as decimal; parsing stops at the x and it is refused. "-1", "4294967296" and
// "" all fail: a sign is not accepted, the value overflows, or nothing is read.
bool parse_dword(const std::string& text, std::uint32_t& value) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  auto [stop, error] = std::from_chars(begin, end, value, base);
  return error == std::errc() && stop == end && begin != end;
}

int set(const std::string& key, const std::string& name, const std::string& type, const std::string& data) {
  if (!check_path(key) || !check_names(key, name)) return exit_usage;
  const WString wkey = utf8_to_utf16(key), wname = utf8_to_utf16(name);
  bool written;
  // The type word must be exactly "dword" or "string". Any other spelling is a usage error before
  // anything is written.
  if (type == "dword") {
    std::uint32_t value = 0;
    if (!parse_dword(data, value)) {
      std::fprintf(stderr, "cadenzo-cli: '%s' is not a 32-bit unsigned number (decimal or 0x hex)\n", data.c_str());
      return exit_usage;
    }
    written = reg_write_dword(wkey, wname, value);
  } else if (type == "string") {
    written = reg_write_string(wkey, wname, utf8_to_utf16(data));
  } else {
    std::fprintf(stderr, "cadenzo-cli: unknown value type '%s': use dword or string\n", type.c_str());
    return exit_usage;
  }
  if (!written) {
    // A refused file is reported in preference to the generic write failure.
    if (report_too_large()) return exit_write_failed;
    std::fprintf(stderr, "cadenzo-cli: could not write the registry file %s\n",
                 platform::Registry::user().file().c_str());
    return exit_write_failed;
  }
  return exit_ok;
}

}  // namespace

int run_registry_command(const std::vector<std::string>& operands) {
  // Operand counts must match exactly: "get KEY" with two operands, or set with an extra word,
  // falls through to the usage.
  if (operands.size() == 3 && operands[0] == "get") return get(operands[1], operands[2]);
  if (operands.size() == 5 && operands[0] == "set") return set(operands[1], operands[2], operands[3], operands[4]);
  usage();
  return exit_usage;
}

}  // namespace cadenzo::cli
