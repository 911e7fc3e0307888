#pragma once
// Where the emulated handheld keeps things on the host: per-user folders after the
// XDG base-directory rules, and the running binary's own file name.
#include <filesystem>
#include <optional>
#include <string>

namespace cadenzo::platform {

// "$HOME" (or "/tmp" when it is not set).
std::filesystem::path home_folder();
// "$XDG_CONFIG_HOME/cadenzo" (default ~/.config/cadenzo): the registry lives here.
std::filesystem::path config_folder();
// "$XDG_DATA_HOME/cadenzo" (default ~/.local/share/cadenzo): the device's Windows folder.
std::filesystem::path data_folder();
// "$XDG_STATE_HOME/cadenzo" (default ~/.local/state/cadenzo): logs.
std::filesystem::path state_folder();
// "$XDG_CACHE_HOME/cadenzo" (default ~/.cache/cadenzo): what can be made again (waveforms).
std::filesystem::path cache_folder();
// "$XDG_RUNTIME_DIR/cadenzo": instance sockets and locks. Without that variable, a
// folder of this user's own in /tmp, as fallback_runtime_folder chooses it.
std::filesystem::path runtime_folder();
// Why runtime_folder() is not the usual one (empty when it is): which folders were
// passed over. For the log and a warning at start-up.
std::string runtime_folder_note();
// The runtime folder below `base` when XDG_RUNTIME_DIR is not set: "BASE/cadenzo-UID"
// when it is a real folder of this user's that is closed to others (or can be made
// now), else the first such of "BASE/cadenzo-UID-1" ... "-9", so that every copy of the
// user still meets the others in one folder; past those, a new folder of a random name.
// Anyone can create names in a shared base first: a folder open to others or another
// user's is never taken, since what they put there could split or spy on the copies.
// `note` says which were passed over and why.
std::filesystem::path fallback_runtime_folder(const std::filesystem::path& base, std::string& note);
// The XDG documents folder from user-dirs.dirs, else "$HOME/Documents".
std::filesystem::path documents_folder();
// The XDG music folder when it exists, else the home folder.
std::filesystem::path music_folder();

// Creates the folder and its parents if needed and makes sure the folder itself is a
// real directory owned by this user with mode 0700. False when it cannot be made so
// (for instance another user owns it): callers must not put private files there.
bool ensure_private_folder(const std::filesystem::path& folder);

// The full host path of the running executable; empty if the system cannot say.
std::filesystem::path module_file_name();

// Where an installed program keeps its data: "PREFIX/share/cadenzo" for a binary in
// "PREFIX/bin" that has no skins beside it. Nothing for a program run from its build
// folder, whose data is staged beside the binary.
std::optional<std::filesystem::path> installed_data_folder();

// Whether this process may create files in the folder.
bool is_writable_folder(const std::filesystem::path& folder);

}  // namespace cadenzo::platform
