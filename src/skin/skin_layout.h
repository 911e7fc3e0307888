#pragma once
// The byte layout of a skin file: a 540-byte header, then names, property arrays and
// the nodes of two binary search trees (forms and kinds). Little-endian throughout,
// text UTF-16LE and zero-terminated, positions are byte offsets from the file start.
#include <cstdint>

namespace cadenzo::skin_layout {

inline constexpr std::uint32_t header_size = 540;
inline constexpr std::uint32_t magic_offset = 0;  // U+0421 U+043A U+0438 U+043D
inline constexpr char16_t magic[4] = {0x0421, 0x043A, 0x0438, 0x043D};
inline constexpr std::uint32_t version_offset = 8;
inline constexpr std::uint32_t text_field_units = 32;  // version tag and device string
inline constexpr std::uint32_t form_root_offset = 72;
inline constexpr std::uint32_t kind_root_offset = 76;
inline constexpr std::uint32_t picture_count_offset = 80;
inline constexpr std::uint32_t font_count_offset = 84;
inline constexpr std::uint32_t name_area_offset = 88;
inline constexpr std::uint32_t design_sizes_offset = 92;
inline constexpr std::uint32_t design_size_count = 32;
inline constexpr std::uint32_t design_size_bytes = 12;  // width, height, reserved
inline constexpr std::uint32_t device_offset = 476;

// A control node; a form node has the same 60 bytes, then its control tree root, the
// auto-control count and the auto-control entries.
inline constexpr std::uint32_t control_node_size = 60;
inline constexpr std::uint32_t node_left = 0;
inline constexpr std::uint32_t node_right = 4;
inline constexpr std::uint32_t node_name = 8;
inline constexpr std::uint32_t node_arrays = 12;  // six (start, end) pairs follow
inline constexpr std::uint32_t form_control_root = 60;
inline constexpr std::uint32_t form_auto_count = 64;
inline constexpr std::uint32_t form_auto_entries = 68;
inline constexpr std::uint32_t auto_entry_size = 4;  // control name, kind name (16-bit offsets)

// The six property arrays of a node, in the order of their (start, end) pairs.
enum class Array : int { integers = 0, points = 1, strings = 2, pictures = 3, colors = 4, fonts = 5 };
inline constexpr int array_count = 6;
inline constexpr std::uint32_t record_size[array_count] = {8, 6, 4, 20, 6, 8};

// Offsets inside the records; every record starts with its 16-bit name offset.
inline constexpr std::uint32_t integer_value = 4;  // signed 32-bit
inline constexpr std::uint32_t point_x = 2;        // signed 16-bit
inline constexpr std::uint32_t point_y = 4;
inline constexpr std::uint32_t color_bytes = 2;     // four bytes
inline constexpr std::uint32_t string_value = 2;    // 16-bit offset
inline constexpr std::uint32_t picture_coords = 2;  // eight unsigned 16-bit numbers
inline constexpr std::uint32_t picture_index = 18;  // 8-bit
inline constexpr std::uint32_t picture_stretch = 19;

}  // namespace cadenzo::skin_layout
