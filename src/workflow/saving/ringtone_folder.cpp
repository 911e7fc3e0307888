/*
 * Chooses the ring-tone folder by the platform's capability and expands its placeholder into a
 * path.
 */
#include "workflow/saving/ringtone_folder.h"

#include "base/capabilities.h"
#include "files/path_text.h"

namespace cadenzo {

WString ringtone_folder() {
  return files::expand(static_capability_is_smartphone() ? u"%my_documents%" : u"%windows%/Rings");
}

}  // namespace cadenzo
