#pragma once
// Enumerating a folder: its files first, then its sub-folders, each in the order the
// system gives them, optionally descending into every sub-folder.
#include "base/wide_string.h"

namespace cadenzo::files {

class FolderListener {
 public:
  virtual ~FolderListener() = default;
  // Each returns false to end the whole enumeration.
  virtual bool on_file(const WString& path) = 0;
  virtual bool on_folder(const WString& path) = 0;
};

// Patterns use "*" and "?" and ignore letter case. Always true.
bool list_folder(FolderListener& listener, WStringView folder, WStringView file_pattern, WStringView folder_pattern,
                 bool recursive);

// The pattern matching list_folder uses.
bool matches_pattern(WStringView name, WStringView pattern);

}  // namespace cadenzo::files
