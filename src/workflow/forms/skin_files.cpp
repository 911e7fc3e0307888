/*
 * Composes the three-line message shown when a skin cannot be used.
 */
#include "workflow/forms/skin_files.h"

#include "files/display_path.h"
#include "files/path_text.h"
#include "platform/system/utf.h"

namespace cadenzo {

WString skin_failure_message(WStringView headline, WStringView skin_path, std::string_view reason) {
  WString why = platform::utf8_to_utf16(reason);
  // Capitalises only a leading ASCII lowercase letter, so "not a valid skin: wrong magic" becomes
  // "Not a valid skin: wrong magic". An empty reason stays empty.
  if (!why.empty() && why[0] >= u'a' && why[0] <= u'z') why[0] = static_cast<char16_t>(why[0] - u'a' + u'A');
  return WString(headline) + u"\n" + files::display_path(files::expand(skin_path)) + u"\n" + why;
}

}  // namespace cadenzo
