#pragma once
// The panels of the main form, one shown at a time.

namespace cadenzo {

enum class MainPanel { file = 0, listen_start, listen_finish, save, exact_start, exact_finish };

}  // namespace cadenzo
