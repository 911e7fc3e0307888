/*
 * Replaces only the first "%1" with first and then the first "%2" with second; a missing mark is
 * left as it is.
 */
#include "base/fill_in.h"

#include <utility>

namespace cadenzo {

WString fill_in(WString text, WStringView first, WStringView second) {
  for (const auto& [mark, value] : {std::pair<WStringView, WStringView>{u"%1", first}, {u"%2", second}}) {
    if (const auto at = text.find(mark); at != WString::npos) text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace cadenzo
