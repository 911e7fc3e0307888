#include "platform/shell/file_drop.h"

namespace cadenzo::platform {

namespace {

FileDropHandler& handler() {
  static FileDropHandler installed;
  return installed;
}

}  // namespace

void set_file_drop_handler(FileDropHandler handler_to_use) { handler() = std::move(handler_to_use); }

bool drop_file(const std::string& host_path) {
  // A copy: the handler may replace itself while it runs.
  const FileDropHandler current = handler();
  if (!current) return false;
  current(host_path);
  return true;
}

}  // namespace cadenzo::platform
