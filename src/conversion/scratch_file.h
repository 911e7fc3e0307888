#pragma once
// A file in memory alone, for a ring tone that is read back before it is delivered:
// encoders write it and readers open it by its path (/proc/self/fd/N), and nothing of
// it reaches a disk or outlives the process. It holds the encoded file, at most a few
// megabytes however long the fragment. One thread.
#include "audio/core/audio_stage.h"
#include "base/wide_string.h"

namespace cadenzo::conversion {

class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The system gave the memory for it.
  bool is_ok() const { return fd_ >= 0; }
  // A device path by which it is opened again, to write it anew or to read it.
  const WString& path() const { return path_; }
  // Its bytes, appended to `sink` in slices; false when they cannot be read.
  bool copy_to(AudioSink& sink) const;

 private:
  int fd_ = -1;
  WString path_;
};

}  // namespace cadenzo::conversion
