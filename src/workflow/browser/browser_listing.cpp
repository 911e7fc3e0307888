#include "workflow/browser/browser_listing.h"

#include <algorithm>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "files/file_system.h"
#include "files/folder_listing.h"
#include "files/path_text.h"

namespace cadenzo {

namespace {

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

// Collects a folder's entries with the keys they are sorted by.
class Collector : public files::FolderListener {
 public:
  struct Keyed {
    BrowserItem item;
    WString key;
  };
  bool on_file(const WString& path) override {
    if (is_supported_audio_file(path) && !is_hidden(path)) add(path, BrowserKind::audio_file);
    return true;
  }
  bool on_folder(const WString& path) override {
    if (!is_hidden(path)) add(path, BrowserKind::folder);
    return true;
  }
  std::vector<Keyed> entries;

 private:
  void add(const WString& path, BrowserKind kind) {
    WString name = files::file_part(path);
    WString key = files::canonical(name);
    entries.push_back({{path, std::move(name), kind}, std::move(key)});
  }
};

}  // namespace

bool is_hidden(WStringView path) {
  const WString name = files::file_part(path);
  return !name.empty() && name.front() == u'.';
}

bool is_supported_audio_file(WStringView path) {
  const WString extension = to_lower(files::extension(path));
  // What the program's own readers take.
  for (const char16_t* known : {u"mp3", u"wav", u"ogg", u"mpc", u"flac", u"opus"}) {
    if (extension == known) return true;
  }
  // M4A and M4R songs have always been listed: without the module they are refused with
  // its reason when chosen, rather than gone from the list without a word.
  if (extension == u"m4a" || extension == u"m4r") return true;
  // What FFmpeg's module reads, when it is installed: the names people's songs,
  // recordings and videos with sound carry. A list of ours, not the demuxers' own
  // table, so that listing a folder never loads FFmpeg, and so that the list holds no
  // subtitles, pictures or playlists that a demuxer also knows.
  if (!ffmpeg::module_installed()) return false;
  for (const char16_t* known :
       {u"m4b", u"mp4",  u"m4v",  u"mov",  u"3gp", u"3g2", u"aac", u"ac3",  u"eac3", u"mp2", u"wma", u"wmv", u"asf",
        u"aif", u"aiff", u"aifc", u"caf",  u"ape", u"wv",  u"tta", u"amr",  u"awb",  u"au",  u"snd", u"oga", u"spx",
        u"mka", u"mkv",  u"webm", u"weba", u"avi", u"flv", u"mpg", u"mpeg", u"ts",   u"ogv", u"dts"}) {
    if (extension == known) return true;
  }
  return false;
}

WString BrowserListing::normalised_folder(WStringView path) {
  WString folder = files::strip_separator(path);
  if (folder.empty() || !is_separator(folder.front())) folder.insert(0, u"/");
  return files::expand(folder);
}

void BrowserListing::set_folder(WStringView path) {
  const WString folder = normalised_folder(path);
  folder_ = files::file_info(folder).is_folder() ? folder : WString(u"/");
}

bool BrowserListing::at_top() const { return folder_.empty() || folder_ == u"/" || folder_ == u"\\"; }

void BrowserListing::rebuild() {
  items_.clear();
  if (!at_top()) items_.push_back({files::strip_separator(files::parent(folder_)), WString(up_name), BrowserKind::up});
  Collector collector;
  files::list_folder(collector, at_top() ? WStringView(u"\\") : WStringView(folder_), u"*", u"*", false);
  std::sort(collector.entries.begin(), collector.entries.end(), [](const auto& a, const auto& b) {
    if (a.item.kind != b.item.kind) return a.item.kind < b.item.kind;
    return a.key < b.key;
  });
  items_.reserve(items_.size() + collector.entries.size());
  for (auto& entry : collector.entries) items_.push_back(std::move(entry.item));
}

const BrowserItem& BrowserListing::item(int row) const {
  static const BrowserItem none{WString(), WString(), BrowserKind::up};
  return row >= 0 && row < size() ? items_[static_cast<std::size_t>(row)] : none;
}

int BrowserListing::row_for(WStringView path) const {
  if (!path.empty()) {
    for (int row = size() - 1; row >= 0; --row) {
      if (items_[static_cast<std::size_t>(row)].path == path) return row;
    }
  }
  const WString wanted = files::canonical(path);
  for (int row = size() - 1; row >= 1; --row) {
    if (files::canonical(items_[static_cast<std::size_t>(row)].path) < wanted) return row;
  }
  return 0;
}

}  // namespace cadenzo
