#pragma once
// Why a ring tone could not be made, told the user in words of their own: the folder
// cannot be written to, the disk is full, the song can no longer be read, the name is
// too long for the disk; anything else keeps the general text. Looked at after the
// failure, on the disk as it is then.
#include "base/wide_string.h"

namespace cadenzo {

enum class SaveFailure { folder_not_writable, disk_full, song_unreadable, name_too_long, other };

// `target` is the file that was to be written, `source` the song; `room_needed` in bytes.
SaveFailure explain_save_failure(WStringView target, WStringView source, double room_needed);

// The failure's language key.
WStringView save_failure_key(SaveFailure failure);

}  // namespace cadenzo
