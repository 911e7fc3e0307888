#pragma once
// A skin file in one buffer, checked once from end to end when it is taken in: every
// offset, length, count, index and name lies inside the buffer, the trees are trees
// (no cycles, no node shared, in name order) and the property arrays are sorted, none
// sharing records with another. A file that fails any
// check is invalid. Lookups on a valid image then read in place, without copies or
// further checks.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "skin/skin_layout.h"

namespace cadenzo {

struct DesignSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool empty() const { return width == 0 && height == 0; }
};

struct SkinPoint {
  std::int32_t x = 0, y = 0;
};

// A picture record as stored: bitmap coordinates and which picture of the skin.
struct PictureRecord {
  SkinPoint origin, border_min, border_max, end;
  std::uint32_t picture = 0;
  bool stretch = false;
};

struct AutoControlEntry {
  WString control;
  WString kind;
};

class SkinImage {
 public:
  SkinImage() = default;
  explicit SkinImage(std::vector<std::uint8_t> bytes);

  // Node and property names are at most this many UTF-16 units long.
  static constexpr std::uint64_t max_name_length = 128;

  bool valid() const { return valid_; }
  // Why the image is invalid, for tools and the log; empty when valid.
  const std::string& problem() const { return problem_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // Header (valid images only).
  WString version() const { return text_field(skin_layout::version_offset); }
  WString device() const { return text_field(skin_layout::device_offset); }
  std::uint32_t form_root() const { return u32(skin_layout::form_root_offset); }
  std::uint32_t kind_root() const { return u32(skin_layout::kind_root_offset); }
  std::uint32_t picture_count() const { return u32(skin_layout::picture_count_offset); }
  std::uint32_t font_count() const { return u32(skin_layout::font_count_offset); }
  DesignSize design_size(std::uint32_t index) const;
  const std::vector<WString>& picture_names() const { return picture_names_; }
  const std::vector<WString>& font_descriptions() const { return font_descriptions_; }

  // Nodes are byte offsets; 0 is no node.
  std::uint32_t left(std::uint32_t node) const { return u32(node + skin_layout::node_left); }
  std::uint32_t right(std::uint32_t node) const { return u32(node + skin_layout::node_right); }
  std::uint32_t name_offset(std::uint32_t node) const { return u32(node + skin_layout::node_name); }
  WString node_name(std::uint32_t node) const { return text_at(name_offset(node)); }
  std::uint32_t control_root(std::uint32_t form) const { return u32(form + skin_layout::form_control_root); }
  std::uint32_t auto_control_count(std::uint32_t form) const { return u32(form + skin_layout::form_auto_count); }
  AutoControlEntry auto_control(std::uint32_t form, std::uint32_t index) const;

  // Tree search by exact name; 0 when absent.
  std::uint32_t find_node(std::uint32_t root, WStringView name) const;
  // Binary search of one property array of a node; the record's offset or 0.
  std::uint32_t find_record(std::uint32_t node, skin_layout::Array array, WStringView name) const;
  // Offsets of all records of one array, in file order.
  std::vector<std::uint32_t> records(std::uint32_t node, skin_layout::Array array) const;

  // Record readers (record offsets from find_record or records()).
  WString record_name(std::uint32_t record) const { return text_at(u16(record)); }
  std::int32_t integer_value(std::uint32_t record) const {
    return static_cast<std::int32_t>(u32(record + skin_layout::integer_value));
  }
  SkinPoint point_value(std::uint32_t record) const {
    return {s16(record + skin_layout::point_x), s16(record + skin_layout::point_y)};
  }
  std::array<std::uint8_t, 4> color_value(std::uint32_t record) const;
  WString string_value(std::uint32_t record) const { return text_at(u16(record + skin_layout::string_value)); }
  PictureRecord picture_value(std::uint32_t record) const;

  // Name comparison in place: ordinal, a prefix first.
  int compare_name(std::uint32_t offset, WStringView wanted) const;
  bool name_starts_with(std::uint32_t offset, WStringView prefix) const;
  WString text_at(std::uint32_t offset) const;

  // Raw little-endian reads; callers stay inside the checked structure.
  std::uint32_t u32(std::uint32_t at) const {
    std::uint32_t v;
    std::memcpy(&v, bytes_.data() + at, 4);
    return v;
  }
  std::uint16_t u16(std::uint32_t at) const {
    std::uint16_t v;
    std::memcpy(&v, bytes_.data() + at, 2);
    return v;
  }
  std::int32_t s16(std::uint32_t at) const { return static_cast<std::int16_t>(u16(at)); }
  char16_t unit(std::uint32_t at) const { return static_cast<char16_t>(u16(at)); }

 private:
  class Validator;

  WString text_field(std::uint32_t at) const;

  std::vector<std::uint8_t> bytes_;
  bool valid_ = false;
  std::string problem_;
  std::vector<WString> picture_names_;
  std::vector<WString> font_descriptions_;
};

}  // namespace cadenzo
