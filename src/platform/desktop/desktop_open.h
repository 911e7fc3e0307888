#pragma once
// Opening a file the way the desktop would (xdg-open): started directly, without a
// shell in between, and not waited for.
#include <string>
#include <vector>

namespace cadenzo::platform {

// `program` is looked up on PATH; `arguments` are passed as they are. True when the
// program could be started. Its exit is collected in the background.
bool start_detached(const std::string& program, const std::vector<std::string>& arguments);

// Opens a host path with the desktop's opener ("xdg-open PATH", or $CADENZO_OPENER).
bool open_with_desktop(const std::string& host_path);

}  // namespace cadenzo::platform
