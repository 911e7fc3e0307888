#pragma once
// Taking device paths apart and putting them together, without touching the file
// system. "\" is the separator; "/" is accepted wherever one is looked for.
#include "base/wide_string.h"

namespace cadenzo::files {

WString strip_separator(WStringView path);           // without one trailing separator
WString folder_part(WStringView path);               // up to and including the last separator
WString file_part(WStringView path);                 // after the last separator
WString extension(WStringView path);                 // after the last "." of the file part; case kept
WString strip_extension(WStringView path);           // without "." and extension
WString base_name(WStringView path);                 // file part without extension
WString parent(WStringView path);                    // folder part of the path without its trailing separator
WString join(WStringView folder, WStringView name);  // "folder\name"; just name for no folder
WString root_part(WStringView path);                 // up to and including the first separator
WString expand(WStringView path);                    // path macros expanded

// Comparison form: expanded, one trailing separator removed, lower case.
WString canonical(WStringView path);
bool same_path(WStringView a, WStringView b);
// canonical(a) sorts before canonical(b), code unit by code unit.
bool path_order(WStringView a, WStringView b);

}  // namespace cadenzo::files
