#pragma once
// What the file browser lists: one folder of the device at a time, as an entry that
// leads up (unless the folder is the root), the sub-folders, then the audio files the
// program can open, each group by name without regard to case. Names that begin with
// "." are hidden, as the desktop hides them. Rebuilt only on
// request; it does not follow the disk by itself. UI thread only.
#include <vector>

#include "base/wide_string.h"

namespace cadenzo {

enum class BrowserKind { up = 1, folder = 2, audio_file = 4 };

struct BrowserItem {
  WString path;  // the folder, "\" and the name; the up entry's is the parent folder
  WString name;  // ".." for the up entry
  BrowserKind kind = BrowserKind::up;
};

inline constexpr WStringView up_name = u"..";

// By extension in any letter case: those of the program's own readers (mp3, wav, ogg,
// mpc, flac, opus) and, where FFmpeg's module is installed, those of the songs and
// videos it reads (m4a, webm, mkv, mp4, wma, aiff, ...).
bool is_supported_audio_file(WStringView path);
// The name begins with ".".
bool is_hidden(WStringView path);

class BrowserListing {
 public:
  // The folder to show: one trailing separator removed, made absolute, macros
  // expanded; the root ("/") when it does not exist. Does not read it.
  void set_folder(WStringView path);
  // Reads the current folder again. A folder that cannot be read lists only the up
  // entry.
  void rebuild();

  const WString& current_folder() const { return folder_; }
  // The root: "/", "\" or nothing.
  bool at_top() const;
  const std::vector<BrowserItem>& items() const { return items_; }
  int size() const { return static_cast<int>(items_.size()); }
  // The entry, or an empty one (empty path and name) outside the list.
  const BrowserItem& item(int row) const;

  // The row to select for `path`: the last entry with exactly that path; otherwise the
  // last entry after the first whose path sorts before it (canonical forms); else 0.
  int row_for(WStringView path) const;

  // The folder set_folder would make current for `path`.
  static WString normalised_folder(WStringView path);

 private:
  WString folder_;
  std::vector<BrowserItem> items_;
};

}  // namespace cadenzo
