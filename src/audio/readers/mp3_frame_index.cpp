#include "audio/readers/mp3_frame_index.h"

#include <algorithm>
#include <array>

namespace cadenzo {
namespace {

// Reads the file forward in large blocks and answers for any few bytes in them.
class BlockReader {
 public:
  BlockReader(InputStream& file, std::uint32_t end) : file_(file), end_(end) {}

  // The frame header at `offset` when it is one like `reference`.
  std::optional<FrameHeader> frame_at(std::uint32_t offset, const FrameHeader& reference) {
    const std::uint8_t* bytes = at(offset);
    if (!bytes) return std::nullopt;
    auto header = parse_frame_header(bytes);
    if (!header || !header->matches(reference)) return std::nullopt;
    return header;
  }

 private:
  const std::uint8_t* at(std::uint32_t offset) {
    if (std::uint64_t{offset} + 4 > end_) return nullptr;
    if (offset < base_ || std::uint64_t{offset} + 4 > std::uint64_t{base_} + fill_) {
      base_ = offset;
      fill_ = file_.seek(offset) ? file_.read(block_.data(), std::min<std::uint32_t>(block_.size(), end_ - offset)) : 0;
      if (fill_ < 4) return nullptr;
    }
    return block_.data() + (offset - base_);
  }

  InputStream& file_;
  const std::uint32_t end_;
  std::array<std::uint8_t, 1 << 16> block_{};
  std::uint32_t base_ = 0;
  std::uint32_t fill_ = 0;
};

}  // namespace

std::vector<std::uint32_t> scan_frame_offsets(InputStream& file, std::uint32_t start, std::uint32_t end,
                                              const FrameHeader& reference) {
  std::vector<std::uint32_t> offsets;
  BlockReader reader(file, end);
  std::uint64_t position = start;
  while (position + 4 <= end) {
    const auto offset = static_cast<std::uint32_t>(position);
    if (const auto frame = reader.frame_at(offset, reference)) {
      offsets.push_back(offset);
      position += static_cast<std::uint32_t>(frame->frame_length);
      continue;
    }
    // Lost: the next frame is one whose successor follows it (or which ends the data).
    for (++position; position + 4 <= end; ++position) {
      const auto candidate = reader.frame_at(static_cast<std::uint32_t>(position), reference);
      if (!candidate) continue;
      const std::uint64_t next = position + static_cast<std::uint32_t>(candidate->frame_length);
      if (next >= end || reader.frame_at(static_cast<std::uint32_t>(next), reference)) break;
    }
  }
  return offsets;
}

}  // namespace cadenzo
