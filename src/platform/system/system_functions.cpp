/*
 * Holds the one process-wide table, created on the first call.
 */
#include "platform/system/system_functions.h"

namespace cadenzo::platform {

SystemFunctions& system_functions() {
  static SystemFunctions functions;
  return functions;
}

}  // namespace cadenzo::platform
