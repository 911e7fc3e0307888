#include "workflow/dialogs/ringtone_name.h"

#include "base/host_path.h"
#include "files/path_text.h"

namespace cadenzo {

NameProblem check_ringtone_name(WStringView name, WStringView folder, WStringView extension) {
  if (name.empty()) return NameProblem::empty;
  const WString file = WString(name) + u"." + WString(extension);
  if (files::join(files::expand(folder), file).size() >= 255 || host_name_bytes(file) > host_name_limit) {
    return NameProblem::too_long;
  }
  if (name.find_first_of(u"*+/:<>?\\") != WStringView::npos) return NameProblem::bad_character;
  return NameProblem::none;
}

}  // namespace cadenzo
