#pragma once
// What the audio commands share: opening the input with a clear message, the range
// options, Ctrl-C, and the progress bar.
#include <memory>
#include <optional>
#include <string>

#include "audio/core/sample_span.h"
#include "audio/readers/media_file.h"

namespace cadenzo::cli {

// The device path for a path given on the command line.
WString device_path(const std::string& host_path);

// A name printed on standard output: escaped for a terminal (terminal_text), byte for
// byte for a pipe or a file, where a script takes it.
std::string shown_on_stdout(const std::string& name);

// Opens the file or says on stderr why not.
std::unique_ptr<MediaFile> open_input(const std::string& host_path);

// The fragment to the sample: --from defaults to the start, --to to the end (and is
// cut to it). Nothing, with a message on stderr, for a range that is empty or starts
// beyond the end.
std::optional<SampleSpan> resolve_range(MediaReader& reader, std::optional<double> from, std::optional<double> to);

// Ctrl-C, SIGTERM and SIGHUP (a closed terminal) set a flag instead of ending the
// process at once.
void catch_interrupt();
bool interrupted();

// A one-line bar on stderr while it is a terminal; silent otherwise.
class ProgressBar {
 public:
  ProgressBar();
  ~ProgressBar();
  void show(const char* label, double fraction);

 private:
  bool terminal_;
  bool shown_ = false;
  int last_percent_ = -1;
  std::string last_label_;
};

}  // namespace cadenzo::cli
