#pragma once
// SongOpener: opens a chosen song off the UI thread. Finding the reader that takes a
// file may read well into it (a large file that is not audio, a slow network mount),
// and the screen must not freeze meanwhile: the busy cursor shows until the result
// arrives, on the UI thread, through `done`. One open at a time; a new open while one
// runs replaces it (the older result is dropped unseen). UI thread; the opening runs
// on a thread of its own.
#include <functional>
#include <memory>

#include "audio/readers/media_file.h"
#include "base/wide_string.h"
#include "platform/window/cursor.h"

namespace cadenzo {

class SongOpener {
 public:
  // `file` is null when no reader takes the song; `failure` then says why.
  using Done = std::function<void(const WString& path, std::unique_ptr<MediaFile> file, OpenFailure failure)>;
  // How a file is opened, on the opening thread (open_media_file unless a test says);
  // sets `failure` when it gives no file.
  using Open = std::function<std::unique_ptr<MediaFile>(const WString& path, OpenFailure& failure)>;
  explicit SongOpener(Done done, Open open = {});
  // Waits for an open under way (its result is dropped).
  ~SongOpener();
  SongOpener(const SongOpener&) = delete;
  SongOpener& operator=(const SongOpener&) = delete;

  void open(WStringView path);
  bool busy() const;

 private:
  class Task;
  void start(WString path);
  void finished();

  Done done_;
  Open open_;
  platform::CursorShape previous_cursor_ = platform::CursorShape::arrow;
  std::unique_ptr<Task> task_;
  std::unique_ptr<WString> next_;  // asked for while another open was under way
};

}  // namespace cadenzo
