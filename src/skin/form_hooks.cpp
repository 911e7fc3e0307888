/*
 * Holds the single process-wide FormHooks, created empty on first use.
 */
#include "skin/form_hooks.h"

namespace cadenzo {

FormHooks& form_hooks() {
  static FormHooks hooks;
  return hooks;
}

}  // namespace cadenzo
