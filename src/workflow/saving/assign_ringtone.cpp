/*
 * Writes the given path as the ring-tone registry string; the start and any failed write are
 * logged, and the caller gets no result.
 */
#include "workflow/saving/assign_ringtone.h"

#include "base/log.h"
#include "base/registry_access.h"

namespace cadenzo {

void assign_ringtone(WStringView path) {
  get_log() << "assign " << path << "\n";
  if (!reg_write_string(ringtone_registry_key, ringtone_registry_value, path)) {
    get_log() << "ERROR: assign_ringtone the registry value could not be written\n";
  }
}

}  // namespace cadenzo
