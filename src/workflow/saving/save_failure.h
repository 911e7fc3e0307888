#pragma once
// Why a ring tone was not saved, in the user's language: the language key for each
// reason a target is refused before the save and for each cause of a failed write, as
// the failing call reported it. Keys holding %1 take the ring-tone folder.
#include "base/wide_string.h"
#include "base/write_error.h"
#include "conversion/check_target.h"

namespace cadenzo {

// The key for a write that failed for `error`.
WStringView write_error_key(const WriteError& error);

// The key for a target refused before the save (the questions, for an existing file
// and a long M4R, are asked instead and have no key here).
WStringView target_problem_key(conversion::TargetProblem problem);

// The key after a run that found nothing to convert: the song cannot be read any more,
// or the general text.
WStringView unusable_song_key(WStringView source);

}  // namespace cadenzo
