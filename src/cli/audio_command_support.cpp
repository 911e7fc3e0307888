/*
 * Holds the checks and terminal output the audio commands share. open_input goes from quick host
 * checks (readable, a regular file) to open_media_file and then to the sample count, and prints
 * one reason on stderr at the first step that fails. resolve_range turns optional bounds in
 * seconds into a SampleSpan. catch_interrupt and interrupted share one flag that a signal handler
 * sets. ProgressBar redraws a single stderr line only when its percent or label changes.
 */
#include "cli/audio_command_support.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "base/host_path.h"
#include "base/terminal_text.h"

namespace cadenzo::cli {
namespace {

// volatile sig_atomic_t is the type a signal handler may set and ordinary code then read.
volatile sig_atomic_t interrupt_seen = 0;

void on_interrupt(int) { interrupt_seen = 1; }

}  // namespace

WString device_path(const std::string& host_path) { return from_host_path(host_path); }

std::string shown_on_stdout(const std::string& name) {
  return ::isatty(STDOUT_FILENO) == 1 ? terminal_text(name) : name;
}

std::unique_ptr<MediaFile> open_input(const std::string& host_path) {
  // Checked before opening, so errno gives the system's own reason, such as a missing file or no
  // permission.
  if (::access(host_path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "cadenzo-cli: cannot read '%s': %s\n", terminal_text(host_path).c_str(), std::strerror(errno));
    return nullptr;
  }
  struct stat info {};
  // If stat itself fails, this test is skipped and the opening attempt decides.
  if (::stat(host_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "cadenzo-cli: '%s' is not a regular file\n", terminal_text(host_path).c_str());
    return nullptr;
  }
  OpenFailure failure = OpenFailure::none;
  auto file = open_media_file(device_path(host_path), &failure);
  // open_media_file tells why it failed through the out-parameter; each known reason gets its own
  // message.
  if (!file && failure == OpenFailure::damaged) {
    std::fprintf(stderr, "cadenzo-cli: '%s' is damaged: its header or its contents cannot be right\n",
                 host_path.c_str());
    return nullptr;
  }
  if (!file && failure == OpenFailure::no_sound) {
    std::fprintf(stderr, "cadenzo-cli: '%s' holds no sound (a video without an audio track?)\n",
                 terminal_text(host_path).c_str());
    return nullptr;
  }
  if (!file) {
    std::fprintf(stderr, "cadenzo-cli: '%s' is not an audio file Cadenzo can read\n", terminal_text(host_path).c_str());
    // Every kind but the program's own needs FFmpeg's module, which was asked for then.
    if (const std::string why = ffmpeg::module_failure(); !why.empty()) {
      std::fprintf(stderr,
                   "cadenzo-cli: FFmpeg's module, which reads MP4 files and most other audio and video files, did not "
                   "load (%s)\n",
                   why.c_str());
    }
    return nullptr;
  }
  // As the program: a file a reader takes that holds no sound has nothing to show or cut.
  if (file->reader().sample_count() <= 0) {
    // The size from stat tells an empty file apart from one that holds data but no samples.
    if (info.st_size == 0) {
      std::fprintf(stderr, "cadenzo-cli: '%s' is empty\n", host_path.c_str());
    } else {
      std::fprintf(stderr, "cadenzo-cli: '%s' holds no sound\n", host_path.c_str());
    }
    return nullptr;
  }
  return file;
}

std::optional<SampleSpan> resolve_range(MediaReader& reader, std::optional<double> from, std::optional<double> to) {
  const double duration = reader.duration();
  const double start = from.value_or(0.0);
  // A --to past the end is cut to it. With a 10 s file and --to 15, the end is 10.
  const double end = std::min(to.value_or(duration), duration);
  // With a 10 s file, --from 12 lands here. The message shows the --to as asked for, not as cut.
  if (start >= duration || end <= start) {
    std::fprintf(stderr, "cadenzo-cli: the range %.3f s to %.3f s holds no sound (the file lasts %.3f s)\n", start,
                 to.value_or(duration), duration);
    return std::nullopt;
  }
  // The very end is the song's last sample, not a rounded time.
  const SampleSpan span{reader.sample_at(start), end >= duration ? reader.sample_count() : reader.sample_at(end)};
  // Start and end can still map to the same sample when the range is very short.
  if (span.empty()) {
    std::fprintf(stderr, "cadenzo-cli: the range is shorter than one sample\n");
    return std::nullopt;
  }
  return span;
}

void catch_interrupt() {
  // sa_flags stays 0, so SA_RESTART is not set. A blocking call that one of these signals
  // interrupts fails with EINTR instead of being restarted.
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool interrupted() { return interrupt_seen != 0; }

// Whether stderr is a terminal is decided once, when the bar is made.
ProgressBar::ProgressBar() : terminal_(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  // The newline moves later output below the bar's line.
  if (shown_) std::fputc('\n', stderr);
}

void ProgressBar::show(const char* label, double fraction) {
  if (!terminal_) return;
  // The percent is cut down, not rounded: a fraction of 0.999 shows 99%, and values outside 0 to 1
  // are clamped.
  const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
  // Redrawing only on a change keeps frequent calls from flooding the terminal.
  if (percent == last_percent_ && last_label_ == label) return;
  last_percent_ = percent;
  last_label_ = label;
  constexpr int width = 30;
  char bar[width + 1];
  // The bar has 30 cells: at 50% the first 15 are '#'.
  const int filled = percent * width / 100;
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '-';
  bar[width] = '\0';
  // "\r" returns to the start of the line, so each draw overwrites the last; the label is padded
  // to 8 columns.
  std::fprintf(stderr, "\r%-8s [%s] %3d%%", label, bar, percent);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace cadenzo::cli
