/*
 * Applies the ringtone-name rules in a fixed order and reports only the first rule broken.
 */
#include "workflow/dialogs/ringtone_name.h"

#include "conversion/output_plan.h"

namespace cadenzo {

NameProblem check_ringtone_name(WStringView name, WStringView folder, WStringView extension) {
  if (name.empty()) return NameProblem::empty;
  // The length test covers the full file name, with the dot and the extension. A name that fails
  // both this test and the character test is reported as too long.
  if (!conversion::target_name_fits(folder, WString(name) + u"." + WString(extension))) return NameProblem::too_long;
  if (name.find_first_of(u"*+/:<>?\\") != WStringView::npos) return NameProblem::bad_character;
  return NameProblem::none;
}

}  // namespace cadenzo
