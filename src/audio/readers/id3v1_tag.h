#pragma once
// The ID3v1 tag at the end of an MP3 file: "TAG" and 125 bytes of fixed fields.
#include <optional>

#include "base/wide_string.h"

namespace cadenzo {

struct Id3v1Tag {
  WString title, artist, album, year, comment;
  int track = 0;  // 0 when the comment has no track number
  int genre = 0;
};

// Looks for the last "TAG" in the file's final 1000 bytes; nothing when there is none
// or fewer than 125 bytes follow it.
std::optional<Id3v1Tag> read_id3v1_tag(WStringView path);

}  // namespace cadenzo
