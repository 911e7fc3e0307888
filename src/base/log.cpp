#include "base/log.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "base/host_path.h"
#include "base/path_macros.h"
#include "base/registry_access.h"
#include "base/text_file.h"
#include "platform/system/host_folders.h"

namespace cadenzo {

namespace {

struct LogState {
  std::mutex mutex;  // guards everything below
  NullSink off;
  TextSink* sink = nullptr;  // `off` or the newest of `files`
  bool enabled = false;
  // Every log file opened; all but the newest closed. Kept so that a thread still
  // writing to an old one stays safe.
  std::vector<std::unique_ptr<LogFileWriter>> files;
};

LogState& state() {
  static LogState* s = new LogState();  // never destroyed: threads may log during exit
  return *s;
}

std::unique_ptr<LogFileWriter> open_log_file() {
  const auto folder = platform::state_folder();
  if (!platform::ensure_private_folder(folder)) return nullptr;
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const WString name = expand_path(u"%app_name%.txt") + render_int64(now);
  return std::make_unique<LogFileWriter>(from_host_path(folder.string()) + u"\\" + name);
}

}  // namespace

TextSink& get_log() {
  std::uint32_t value = 0;
  const bool enabled = reg_read_dword(program_registry_key, u"Log", value) && value != 0;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.sink && s.enabled == enabled) return *s.sink;
  if (!s.files.empty()) s.files.back()->close();
  s.sink = &s.off;
  if (enabled) {
    if (auto file = open_log_file()) {
      s.files.push_back(std::move(file));
      s.sink = s.files.back().get();
    }
  }
  s.enabled = enabled;
  return *s.sink;
}

}  // namespace cadenzo
