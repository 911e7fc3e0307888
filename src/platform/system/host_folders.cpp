/*
 * Resolves per-user host folders from the XDG variables, each counted only when it holds an
 * absolute path, else from paths below the home folder. Without XDG_RUNTIME_DIR, the runtime
 * folder comes from fallback_runtime_folder. It makes and checks candidate folders with mkdir and
 * lstat, and once ten names are refused it caches one random folder per process under a mutex.
 * Documents and music come from the environment or user-dirs.dirs, and the binary's path comes
 * from /proc/self/exe.
 */
#include "platform/system/host_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace cadenzo::platform {

std::filesystem::path home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  return "/tmp";
}

namespace {

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path xdg_base(const char* variable, const char* fallback_below_home) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  return home_folder() / fallback_below_home;
}

}  // namespace

std::filesystem::path config_folder() { return xdg_base("XDG_CONFIG_HOME", ".config") / "cadenzo"; }
std::filesystem::path data_folder() { return xdg_base("XDG_DATA_HOME", ".local/share") / "cadenzo"; }
std::filesystem::path state_folder() { return xdg_base("XDG_STATE_HOME", ".local/state") / "cadenzo"; }

std::filesystem::path cache_folder() { return xdg_base("XDG_CACHE_HOME", ".cache") / "cadenzo"; }

namespace {

// Why a candidate for the fallback runtime folder cannot be taken; empty when it can.
// One that does not exist yet is made, for this user alone.
std::string refusal_of(const std::filesystem::path& folder) {
  // mkdir with 0700 makes a missing folder private at once; EEXIST means an entry already exists,
  // and the checks below must judge it.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return std::string("cannot be made: ") + std::strerror(errno);
  struct stat info {};
  // Uses lstat rather than stat, so a symbolic link is seen as itself and not as its target.
  if (lstat(folder.c_str(), &info) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return "is not a folder";
  if (info.st_uid != geteuid()) return "belongs to another user";
  if ((info.st_mode & 077) != 0) return "is open to other users";
  // A folder that is closed to others but lacks some owner bits, such as 0500, is changed to 0700.
  if ((info.st_mode & 0700) != 0700 && chmod(folder.c_str(), 0700) != 0) return "cannot be used";
  return {};
}

std::filesystem::path choose_runtime_folder(std::string& note) {
  note.clear();
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  // With XDG_RUNTIME_DIR set, the subfolder is only named here; it is not made or checked.
  if (value && value[0] == '/') return std::filesystem::path(value) / "cadenzo";
  return fallback_runtime_folder("/tmp", note);
}

}  // namespace

std::filesystem::path fallback_runtime_folder(const std::filesystem::path& base, std::string& note) {
  note.clear();
  const std::string usual = "cadenzo-" + std::to_string(geteuid());
  constexpr int alternatives = 9;
  // Tries ten names in turn: for user id 1000 below /tmp, cadenzo-1000, then cadenzo-1000-1
  // through cadenzo-1000-9.
  for (int i = 0; i <= alternatives; ++i) {
    const auto candidate = base / (i == 0 ? usual : usual + "-" + std::to_string(i));
    const std::string refusal = refusal_of(candidate);
    if (refusal.empty()) return candidate;
    note += (note.empty() ? "" : "; ") + candidate.string() + " " + refusal;
  }
  note += "; copies started from now on may not find each other";
  // A folder of a random name, once made, is the one the process keeps to.
  static std::mutex mutex;
  static std::filesystem::path made_in, made;
  std::lock_guard lock(mutex);
  // mkdtemp makes the folder with mode 0700 and fills in the six X's in `pattern`; the cached
  // folder is reused while the base is unchanged and it still passes refusal_of.
  if (made.empty() || made_in != base || !refusal_of(made).empty()) {
    std::string pattern = (base / (usual + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return base / usual;  // refused again by its users
    made_in = base;
    made = pattern;
  }
  return made;
}

std::filesystem::path runtime_folder() {
  std::string note;
  return choose_runtime_folder(note);
}

std::string runtime_folder_note() {
  std::string note;
  const auto folder = choose_runtime_folder(note);
  // Runs the whole choice again, so it may make folders just as runtime_folder does.
  return note.empty() ? note : "using " + folder.string() + " as the runtime folder: " + note;
}

namespace {

// A folder named by the environment ("XDG_DOCUMENTS_DIR", ...), as xdg-user-dir reads it,
// else by user-dirs.dirs; nothing when neither names an absolute path.
std::optional<std::filesystem::path> user_dir(const std::string& name) {
  const auto home = home_folder();
  if (const char* value = std::getenv(name.c_str()); value && value[0] == '/') return std::filesystem::path(value);
  std::ifstream dirs(xdg_base("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  std::string line;
  const std::string key = name + "=";
  while (std::getline(dirs, line)) {
    // Only lines that start with the key match, so XDG_MUSIC_DIR="$HOME/Music" becomes the home
    // folder plus /Music; the first match that ends up absolute wins, and a missing file gives
    // nothing.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path documents_folder() { return user_dir("XDG_DOCUMENTS_DIR").value_or(home_folder() / "Documents"); }

std::filesystem::path music_folder() {
  std::error_code error;
  // The error_code form keeps a failed check from throwing; the folder then counts as not a
  // directory.
  if (auto music = user_dir("XDG_MUSIC_DIR"); music && std::filesystem::is_directory(*music, error)) return *music;
  return home_folder();
}

bool ensure_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  // Failures while making the parents are ignored here; the checks on the folder itself decide the
  // result.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  // Any permission bits other than exactly 0700, such as 0755, are reset by chmod.
  if ((info.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

std::filesystem::path module_file_name() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return path;
}

std::optional<std::filesystem::path> installed_data_folder() {
  const std::filesystem::path binary = module_file_name();
  if (binary.empty()) return std::nullopt;
  const std::filesystem::path folder = binary.parent_path();
  std::error_code error;
  // A skins folder beside the binary marks a build folder.
  if (std::filesystem::exists(folder / "skins", error)) return std::nullopt;
  // /usr/bin/cadenzo gives /usr/share/cadenzo once lexically_normal removes the "..".
  const std::filesystem::path data = (folder / ".." / "share" / "cadenzo").lexically_normal();
  if (!std::filesystem::is_directory(data, error)) return std::nullopt;
  return data;
}

// access() checks with the process's real user and group ids; both write and search rights are
// needed to create a file inside.
bool is_writable_folder(const std::filesystem::path& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace cadenzo::platform
