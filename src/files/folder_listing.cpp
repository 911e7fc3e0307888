/*
 * Lists a folder through std::filesystem into name-and-kind entries and matches names against "*"
 * and "?" patterns. Each level reports the matching files first, then the matching sub-folders.
 * With recursion, each folder's contents follow right after its on_folder call, so the walk goes
 * depth-first. A false from the listener unwinds every level at once. A folder pattern that
 * rejects a sub-folder also keeps the walk out of it.
 */
#include "files/folder_listing.h"

#include <filesystem>
#include <vector>

#include "base/host_path.h"
#include "files/path_text.h"

namespace cadenzo::files {

namespace fs = std::filesystem;

namespace {

struct Entry {
  WString name;
  bool folder;
};

std::vector<Entry> entries_of(WStringView folder) {
  std::vector<Entry> entries;
  std::error_code error;
  // An empty folder means the current directory.
  const std::string host = to_host_path(folder.empty() ? WStringView(u".") : folder);
  // An error stops the listing quietly and keeps the entries gathered so far; a folder that cannot
  // be opened lists as empty.
  for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    // When an entry's kind cannot be read, it counts as a file.
    entries.push_back({from_host_path(it->path().filename().string()), it->is_directory(kind_error)});
  }
  return entries;
}

// Case-insensitive "*" and "?" matching, with backtracking over the last "*".
bool match(WStringView name, WStringView pattern) {
  // `star` is the pattern index of the last "*" seen, and `resume` is where in the name that
  // star's match currently ends.
  std::size_t n = 0, p = 0, star = WStringView::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (star != WStringView::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool matches_pattern(WStringView name, WStringView pattern) {
  // "*.*" names every file, with or without a dot, as on the device.
  if (pattern == u"*.*") return true;
  // Lowering both sides is what makes matching ignore case.
  return match(to_lower(name), to_lower(pattern));
}

// False once the listener asked to stop.
static bool list_level(FolderListener& listener, WStringView folder, WStringView file_pattern,
                       WStringView folder_pattern, bool recursive) {
  const std::vector<Entry> entries = entries_of(expand(folder));
  for (const Entry& entry : entries) {
    if (entry.folder || !matches_pattern(entry.name, file_pattern)) continue;
    if (!listener.on_file(join(folder, entry.name))) return false;
  }
  for (const Entry& entry : entries) {
    // The dot entries are skipped so that recursion never revisits a folder or its parent.
    if (!entry.folder || entry.name == u"." || entry.name == u".." || !matches_pattern(entry.name, folder_pattern)) {
      continue;
    }
    const WString path = join(folder, entry.name);
    if (!listener.on_folder(path)) return false;
    if (recursive && !list_level(listener, path, file_pattern, folder_pattern, recursive)) return false;
  }
  return true;
}

bool list_folder(FolderListener& listener, WStringView folder, WStringView file_pattern, WStringView folder_pattern,
                 bool recursive) {
  // A stop from the listener only ends the walk; the result stays true.
  list_level(listener, folder, file_pattern, folder_pattern, recursive);
  return true;
}

}  // namespace cadenzo::files
