#pragma once
// Files dropped on the program's screen from the desktop. The backend reports each
// dropped file by its host path; the program decides what becomes of it. UI thread.
#include <functional>
#include <string>

namespace cadenzo::platform {

using FileDropHandler = std::function<void(const std::string& host_path)>;

// Replaces the handler; an empty one makes drops go nowhere.
void set_file_drop_handler(FileDropHandler handler);

// A file was dropped: the handler hears of it. False when there is none.
bool drop_file(const std::string& host_path);

}  // namespace cadenzo::platform
