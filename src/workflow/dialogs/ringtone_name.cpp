#include "workflow/dialogs/ringtone_name.h"

#include "files/path_text.h"

namespace cadenzo {

NameProblem check_ringtone_name(WStringView name, WStringView folder) {
  if (name.empty()) return NameProblem::empty;
  if (files::join(files::expand(folder), WString(name) + u".mp3").size() >= 255) return NameProblem::too_long;
  if (name.find_first_of(u"*+/:<>?\\") != WStringView::npos) return NameProblem::bad_character;
  return NameProblem::none;
}

}  // namespace cadenzo
