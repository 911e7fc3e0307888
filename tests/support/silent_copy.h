#pragma once
// A stand-in for a copy of the program that lives but never answers: an idle process
// of the user and an instance socket under its id that either takes connections and
// never answers, or never takes them at all (its queue of connections is full).
#include <sys/types.h>

#include <filesystem>
#include <vector>

namespace cadenzo::testing_support {

class SilentCopy {
 public:
  enum class Kind { never_answers, never_accepts };
  SilentCopy(const std::filesystem::path& runtime_folder, Kind kind);
  // Closes the socket, removes its file and ends the process.
  ~SilentCopy();
  SilentCopy(const SilentCopy&) = delete;
  SilentCopy& operator=(const SilentCopy&) = delete;
  bool listening() const { return listener_ >= 0; }

 private:
  pid_t pid_ = -1;
  int listener_ = -1;
  std::vector<int> queued_;  // the connections that fill the queue of one that never accepts
  std::filesystem::path path_;
};

}  // namespace cadenzo::testing_support
