/*
 * Gives bounds-checked access to a menu item's children, ending the process through report_fatal
 * on a bad position.
 */
#include "skin/menu_model.h"

#include "base/fatal.h"

namespace cadenzo {

// Positions are zero-based, so with three children position 3 is already fatal.
MenuItem& MenuItem::child(std::size_t position) {
  if (position >= children.size()) report_fatal(u"VBCollection::operator[]", u"pos is invalid");
  return children[position];
}

const MenuItem& MenuItem::child(std::size_t position) const {
  if (position >= children.size()) report_fatal(u"VBCollection::operator[]", u"pos is invalid");
  return children[position];
}

}  // namespace cadenzo
