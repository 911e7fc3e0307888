/*
 * Pure string helpers over device paths, where both "\\" and "/" count as separators. They split a
 * path into folder, file, extension and root, and join parts with "\\". canonical lowers the
 * expanded path and drops a trailing separator, so same_path and path_order compare the same form.
 */
#include "files/path_text.h"

#include "base/path_macros.h"

namespace cadenzo::files {
namespace {

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

constexpr WStringView separators = u"\\/";

}  // namespace

WString strip_separator(WStringView path) {
  // Only one trailing separator is dropped: "a//" becomes "a/".
  if (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  return WString(path);
}

WString folder_part(WStringView path) {
  const std::size_t at = path.find_last_of(separators);
  // The folder keeps its trailing separator ("a\\b.mp3" gives "a\\"), and a bare name gives an
  // empty folder.
  return at == WStringView::npos ? WString() : WString(path.substr(0, at + 1));
}

WString file_part(WStringView path) {
  const std::size_t at = path.find_last_of(separators);
  return WString(at == WStringView::npos ? path : path.substr(at + 1));
}

WString extension(WStringView path) {
  const WString name = file_part(path);
  const std::size_t dot = name.find_last_of(u'.');
  // Only the last dot counts: "a.tar.gz" gives "gz", and a name without a dot gives an empty
  // extension.
  return dot == WString::npos ? WString() : name.substr(dot + 1);
}

WString strip_extension(WStringView path) {
  const std::size_t name_start = path.size() - file_part(path).size();
  const std::size_t dot = path.find_last_of(u'.');
  // A dot before the file's name belongs to a folder, so "d.x\\file" stays whole.
  if (dot == WStringView::npos || dot < name_start) return WString(path);
  return WString(path.substr(0, dot));
}

WString base_name(WStringView path) { return strip_extension(file_part(path)); }

// A trailing separator is stripped first, so "a\\b\\" has the parent "a\\".
WString parent(WStringView path) { return folder_part(strip_separator(path)); }

WString join(WStringView folder, WStringView name) {
  if (folder.empty()) return WString(name);
  // Always joins with "\\" after removing one trailing separator; an empty folder gives the name
  // alone.
  return strip_separator(folder) + u"\\" + WString(name);
}

WString root_part(WStringView path) {
  const std::size_t at = path.find_first_of(separators);
  // The root runs up to and including the first separator, and is empty when there is none.
  return at == WStringView::npos ? WString() : WString(path.substr(0, at + 1));
}

WString expand(WStringView path) { return expand_path(path); }

WString canonical(WStringView path) { return to_lower(strip_separator(expand(path))); }

bool same_path(WStringView a, WStringView b) { return canonical(a) == canonical(b); }

bool path_order(WStringView a, WStringView b) { return compare_ordinal(canonical(a), canonical(b)) < 0; }

}  // namespace cadenzo::files
