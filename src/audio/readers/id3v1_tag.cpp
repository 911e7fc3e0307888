/*
 * Finds an ID3v1 tag by scanning the file's last 1000 bytes backwards for "TAG". It then reads the
 * 125 bytes after that match and splits them into fixed-width text fields, an optional track
 * number and a genre byte.
 */
#include "audio/readers/id3v1_tag.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/file_stream.h"

namespace cadenzo {
namespace {

constexpr std::uint32_t tag_body = 125;

// Trailing zero bytes and spaces go, then the text ends at the first zero byte.
WString field(const std::uint8_t* bytes, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.remove_suffix(1);
  text = text.substr(0, text.find('\0'));
  return to_wide(text);
}

}  // namespace

std::optional<Id3v1Tag> read_id3v1_tag(WStringView path) {
  FileStream file(path, FileStream::read_mode);
  if (!file.is_open()) return std::nullopt;
  const std::uint64_t size = file.size();
  const std::uint32_t tail = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 1000));
  if (tail < 3) return std::nullopt;
  std::vector<std::uint8_t> bytes(tail);
  if (!file.seek(size - tail) || file.read(bytes.data(), tail) != tail) return std::nullopt;
  // Starts one past the last place "TAG" fits, so the first test is at tail - 3; when nothing
  // matches, the loop ends with at wrapped to the largest size_t.
  std::size_t at = tail - 3 + 1;
  while (at-- > 0) {
    if (bytes[at] == 'T' && bytes[at + 1] == 'A' && bytes[at + 2] == 'G') break;
  }
  if (at == static_cast<std::size_t>(-1)) return std::nullopt;
  std::array<std::uint8_t, tag_body> body{};
  if (!file.seek(size - tail + at + 3) || file.read(body.data(), tag_body) != tag_body) return std::nullopt;
  Id3v1Tag tag;
  tag.title = field(&body[0], 30);
  tag.artist = field(&body[30], 30);
  tag.album = field(&body[60], 30);
  tag.year = field(&body[90], 4);
  tag.comment = field(&body[94], 30);
  // A zero at comment byte 28 with a nonzero byte 29 marks byte 29 as the track number.
  if (body[94 + 28] == 0 && body[94 + 29] != 0) tag.track = body[94 + 29];
  tag.genre = body[124];
  return tag;
}

}  // namespace cadenzo
