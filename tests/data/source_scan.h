#pragma once
// Names the program's code uses, found by reading its sources: the language keys it
// looks up with literal keys, and the skin forms and controls it asks for. The tests
// hold the shipped data against them, so code that adds a key or a control needs no
// test edit to be checked.
#include <filesystem>
#include <set>
#include <string>

namespace cadenzo::testing_support {

// Language keys in one source text: the literal first argument of translate(...), the
// name of a menu item created with the ":)" placeholder text (u"Name", u":)"; a name
// starting with "#" is a soft-key slot, not a key, either side of ":)"), and the
// command of a soft key declared as (slot, u":)", u"Command").
std::set<std::string> language_keys_in(const std::string& source);

// Skin names in one source text: string literals shaped like form names ("Form" and a
// capital; the property FormTemplate is none) or control names (a type prefix btn,
// frm, lst, panel, pb, chk, edt and a capital, or "MenuMain"). Line comments are
// left out of both scans.
std::set<std::string> skin_names_in(const std::string& source);

// Applies `scan` to every .cpp and .h file below `folder`, merging the results.
std::set<std::string> scan_sources(const std::filesystem::path& folder,
                                   std::set<std::string> (*scan)(const std::string&));

}  // namespace cadenzo::testing_support
