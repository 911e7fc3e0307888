#pragma once
// What a device's code will ask of a skin beyond its forms and bitmaps. Whatever the
// skin itself names must be there: the control node of every auto-control, the
// template form of every panel (FormTemplate), every kind a "Kind..." property names,
// a font for every font description. And, given a list of requirements, every control
// the program's code looks up must be in the form the device ends up with, inside
// panels too: a missing one would end the program at its first lookup.
//
// A requirements file holds one entry a line ('#' starts a comment):
//   FORM CONTROL...                    the form family FORM holds these controls
//   FORM/PANEL[/PANEL...] CONTROL...   the template of that panel (of that form) holds them
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "skin/properties_impl.h"

namespace cadenzo::skinc {

struct Requirement {
  std::vector<WString> path;  // a form family, then panel controls, one inside the other
  std::vector<WString> controls;
  // Written "NAME?": looked up where a skin has it, so no skin must.
  std::vector<WString> optional;
  int line = 0;
};

// False with "FILE:LINE: what" in `error` for a malformed entry.
bool parse_requirements(const std::string& text, const std::string& file_name, std::vector<Requirement>& required,
                        std::string& error);

// Checks the forms the families resolve to and the kinds, then the requirements;
// appends one line per problem to `out`. True when there is none.
bool check_references(PropertiesImpl& skin, const std::vector<WString>& form_families,
                      const std::vector<Requirement>& required, std::string& out);

}  // namespace cadenzo::skinc
