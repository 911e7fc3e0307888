/*
 * Finds and opens the FFmpeg module at most once per process. The function-local static in
 * process_module runs find_and_load on the first call from any thread and logs the outcome, and
 * module() and module_failure() then read that same LoadedModule. module_installed repeats only
 * the file lookup, caching its own answer, and never opens anything.
 */
#include "audio/ffmpeg/ffmpeg_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>

#include "base/log.h"
#include "platform/system/host_folders.h"

namespace cadenzo::ffmpeg {
namespace {

namespace fs = std::filesystem;

constexpr char module_file[] = "cadenzo-ffmpeg.so";

void to_program_log(const char* line) { get_log() << line; }

bool lies_in(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  // Both paths are canonicalized before comparing, so links and ".." parts do not hide
  // containment; any error or an empty folder reads as outside.
  const fs::path inner = fs::weakly_canonical(file, error);
  const fs::path outer = fs::weakly_canonical(folder, error);
  if (error || outer.empty()) return false;
  // The file lies in the folder when every component of the folder prefixes the file's components.
  const auto [end, ignored] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end();
}

// Where the module is for this binary; `beside` when it is nowhere.
fs::path module_file_for_binary(fs::path& beside) {
  const fs::path binary = platform::module_file_name();
  beside = module_beside(binary.parent_path());
  std::error_code error;
  if (fs::exists(beside, error)) return beside;
  // Only a binary inside the build tree falls back to the module the build made; an installed
  // binary without its module gets an empty path.
  if (lies_in(binary, CADENZO_BUILD_DIR)) return CADENZO_FFMPEG_MODULE_BUILT;
  return {};
}

LoadedModule find_and_load() {
  fs::path beside;
  const fs::path file = module_file_for_binary(beside);
  LoadedModule loaded;
  if (!file.empty()) {
    loaded = load_module(file);
  } else {
    loaded.failure = "no " + beside.string();
  }
  if (loaded.module) {
    get_log() << "FfmpegModule loaded\n";
  } else {
    get_log() << "ERROR: FfmpegModule " << loaded.failure << "\n";
  }
  return loaded;
}

std::atomic<bool> asked{false};

const LoadedModule& process_module() {
  static const LoadedModule loaded = find_and_load();
  // asked is set only after the load, so module_failure stays empty, without loading anything,
  // until module() has been called.
  asked = true;
  return loaded;
}

}  // namespace

const Module* module() { return process_module().module; }

bool module_installed() {
  static const bool installed = [] {
    fs::path beside;
    const fs::path file = module_file_for_binary(beside);
    std::error_code error;
    return !file.empty() && fs::is_regular_file(file, error);
  }();
  return installed;
}

std::string module_failure() { return asked ? process_module().failure : std::string(); }

fs::path module_beside(const fs::path& binary_folder) {
  return (binary_folder / CADENZO_FFMPEG_MODULE_RELATIVE / module_file).lexically_normal();
}

LoadedModule load_module(const fs::path& file) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at first call. The handle is never
  // closed on success, so the Module pointer stays valid.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, why ? why : "cannot open " + file.string()};
  }
  auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, entry_point_name));
  if (!entry) {
    dlclose(handle);
    return {nullptr, file.string() + " is not Cadenzo's FFmpeg module"};
  }
  const Module* made = entry(interface_version, to_program_log);
  if (!made) {
    dlclose(handle);
    return {nullptr, file.string() + " was built for another version of Cadenzo"};
  }
  return {made, {}};
}

}  // namespace cadenzo::ffmpeg
