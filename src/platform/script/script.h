#pragma once
// Scripts that drive the program headless: one step a line, words separated by
// blanks, text in double quotes (with \" and \\), '#' starts a comment line.
//   tap X Y                       hold X Y [SECONDS]        drag X1 Y1 X2 Y2
//   key NAME[+NAME...]            text "..."                rotate
//   wait SECONDS                  wait log "TEXT" [SECONDS]  wait file PATH [SECONDS]
//   wait position SECONDS [LIMIT] until the song heard has played to that time
//   drop PATH                     a file dropped on the screen from the desktop
//   screenshot FILE               registry KEY VALUE dword N | string "TEXT"
//   expect file PATH              expect no-file PATH
//   expect pixel X Y RRGGBB       expect log "TEXT"          quit
// and, by the skin names of the innermost modal form and its controls:
//   tap control NAME              hold control NAME [SECONDS]
//   wait form NAME [SECONDS]      wait control NAME visible|hidden [SECONDS]
//   expect control NAME visible|hidden|enabled|disabled|focused|checked|unchecked
//   expect text NAME "TEXT"
//   expect text NAME matches "REGEX"   ECMAScript, found anywhere in the text
//   screenshot control NAME FILE  the part of the screen the control covers, as PNG
// and by what the menus show:
//   choose "CAPTION"              the entry of the open popup menu (a submenu opens)
//   menu "CAPTION"                the menu-bar button or soft key with that caption
//   press control NAME            taps the control, or, when it stands on the bar
//                                 instead, presses its key and chooses its entry
// Parsing checks every step, so a malformed script fails before the program starts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadenzo::platform {

struct ScriptStep {
  int line = 0;
  std::string source;              // the line as written
  std::vector<std::string> words;  // verb first; quoted text unquoted
};

std::optional<std::vector<ScriptStep>> parse_script(std::string_view text, std::string& error);

// Positions in steps lie within +-this: far off any screen, far from overflowing.
inline constexpr int max_script_coordinate = 1000000;
// The number of a `registry ... dword N` step: 0 to 4294967295, decimal or 0x hex.
bool parse_script_dword(const std::string& text, std::uint32_t& value);

// Key names of `key` steps: Left Right Up Down Enter Esc Tab Backspace Delete Insert
// Home End PageUp PageDown Space Shift Ctrl Alt Menu A..Z 0..9 F1..F12, and the
// device's names SoftLeft (F1), SoftRight (F2), Back (Esc), Talk (F3), Hangup (F4),
// Rotate (F9). 0 for an unknown name. Case is ignored.
std::uint32_t key_from_name(std::string_view name);
// "Shift+Left" -> the keys in order; empty when any name is unknown.
std::vector<std::uint32_t> key_chord(std::string_view names);

}  // namespace cadenzo::platform
