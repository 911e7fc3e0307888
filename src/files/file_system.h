#pragma once
// The file-system helpers of the workflow, over device paths (macros are expanded
// first). None of them reports to the user: failures show in the results and the log.
#include <cstdint>

#include "base/wide_string.h"

namespace cadenzo::files {

inline constexpr std::uint32_t attribute_read_only = 0x01;
inline constexpr std::uint32_t attribute_directory = 0x10;
inline constexpr std::uint32_t attribute_normal = 0x80;
inline constexpr std::uint32_t no_attributes = 0xFFFFFFFF;

struct FileInfo {
  WString path;                              // as asked for
  std::uint32_t attributes = no_attributes;  // no_attributes: not found
  std::uint32_t size = 0;                    // low 32 bits
  int last_error = 0;
  bool exists() const { return attributes != no_attributes; }
  bool is_folder() const { return exists() && (attributes & attribute_directory); }
};

FileInfo file_info(WStringView path);
// Creates the folder and every missing one above it, logging each attempt.
void create_folders(WStringView path);
bool delete_file(WStringView path);
// Bytes available to the caller on the file system that holds the path (a folder) or
// its folder (a file, made or not yet); 0 on failure.
double free_space(WStringView path);
// Opens the file with the desktop's opener, not waiting for it.
bool execute_file(WStringView path, WStringView parameters);

// Creates a file that did not exist (never opens an existing one). False when the
// name is taken or the folder cannot be written.
bool create_new_file(WStringView path);
// Renames `from` over `to` in one step; `to` is replaced if it exists.
bool replace_file(WStringView from, WStringView to);
// Both names reach one existing file (through links or other spellings too).
bool same_file(WStringView a, WStringView b);

}  // namespace cadenzo::files
