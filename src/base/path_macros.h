#pragma once
// Path macros ("%app_path%", "%windows%", ...) and the canonical form in which paths
// are compared. Device paths use "\"; the file layer turns them into host paths.
#include "base/wide_string.h"

namespace cadenzo {

// Special folders by their device numbers.
namespace csidl {
inline constexpr int programs = 2;
inline constexpr int personal = 5;  // My Documents
inline constexpr int startup = 7;
inline constexpr int start_menu = 11;
inline constexpr int windows = 36;
inline constexpr int program_files = 38;
}  // namespace csidl

// "%app_path%" is the program's folder: the folder of the running binary, or, for an
// installed program, its data folder ("../share/cadenzo" from the binary).
// Expands one macro at the very start of the path (exact spelling, case included) and
// turns every "/" after it into "\". The expansion itself is copied unchanged.
WString expand_path(WStringView path);

// Makes "%app_path%" stand for `folder` (device spelling, no trailing separator) until
// it is called again; empty text puts back the program's folder. For tests, whose
// language and settings files belong in a folder of their own, not beside the binary.
void set_app_folder(WStringView folder);

// Expanded, one trailing separator removed, upper-cased: equal forms, same place.
WString canonical_path(WStringView path);

// The running program's full file name, in the device spelling ("\"); ends the process through report_fatal when it
// is longer than 1023 code units.
WString get_app_path();

// The folder for a special-folder number, in the device spelling; empty text for one the host has no place for.
WString special_folder_path(int csidl);

}  // namespace cadenzo
