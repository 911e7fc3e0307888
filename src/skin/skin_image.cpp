#include "skin/skin_image.h"

#include <bit>
#include <iterator>
#include <map>
#include <unordered_set>

namespace cadenzo {

static_assert(std::endian::native == std::endian::little, "skin files are read in place as little-endian");

namespace layout = skin_layout;

// Walks the whole file once; the first failed check makes it invalid. Every node and
// every property record is checked once: a node or record reached a second time (a
// cycle, or one shared by two trees or two nodes, which no compiler writes) makes the
// file invalid, and every byte of text is scanned at most once per alignment, so the
// check takes time in proportion to the file's size.
class SkinImage::Validator {
 public:
  explicit Validator(SkinImage& image) : image_(image), size_(static_cast<std::uint64_t>(image.bytes_.size())) {}

  bool run() {
    if (size_ < layout::header_size) return fail("shorter than the 540-byte header");
    if (!text_field_ok(layout::version_offset)) return fail("the version tag field is not a terminated text");
    if (!text_field_ok(layout::device_offset)) return fail("the device string field is not a terminated text");
    for (std::uint32_t i = 0; i < 4; ++i) {
      if (image_.unit(layout::magic_offset + 2 * i) != layout::magic[i]) return fail("wrong magic");
    }
    if (!name_area()) return false;
    if (image_.form_root() == 0) return fail("the form tree is empty");
    if (!tree(image_.form_root(), true, "form tree")) return false;
    if (image_.kind_root() != 0 && !tree(image_.kind_root(), false, "kind tree")) return false;
    return true;
  }

 private:
  bool fail(std::string why) {
    image_.problem_ = std::move(why);
    return false;
  }

  bool inside(std::uint64_t offset, std::uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

  bool text_field_ok(std::uint32_t at) const {
    bool ended = false;
    for (std::uint32_t i = 0; i < layout::text_field_units; ++i) {
      const char16_t c = image_.unit(at + 2 * i);
      if (ended && c != 0) return false;
      if (c == 0) ended = true;
    }
    return ended;
  }

  // The offset of the terminator of the text at `at`; 0 when it runs off the end. Texts
  // found terminated are remembered as runs (start, terminator), one map per alignment:
  // a text that starts inside a known run or runs into one ends where it does.
  std::uint64_t text_end(std::uint64_t at) {
    auto& runs = terminated_runs_[at % 2];
    auto next = runs.upper_bound(at);
    if (next != runs.begin() && std::prev(next)->second >= at) return std::prev(next)->second;
    std::uint64_t end = 0;
    for (std::uint64_t p = at; inside(p, 2); p += 2) {
      if (next != runs.end() && next->first == p) {
        end = next->second;
        runs.erase(next);
        break;
      }
      if (image_.unit(static_cast<std::uint32_t>(p)) == 0) {
        end = p;
        break;
      }
    }
    if (end == 0) return 0;
    runs[at] = end;
    return end;
  }

  // A zero-terminated text wholly inside the buffer.
  bool text_ok(std::uint64_t at) { return text_end(at) != 0; }

  bool name_area() {
    std::uint64_t at = image_.u32(layout::name_area_offset);
    const std::uint64_t pictures = image_.picture_count(), fonts = image_.font_count();
    // Every name takes at least its terminator: counts beyond that cannot be real.
    if (pictures + fonts > size_ / 2) return fail("picture and font counts exceed the file");
    for (std::uint64_t i = 0; i < pictures + fonts; ++i) {
      const std::uint64_t length = text_scan(at);
      if (length == 0) return fail("the name area runs past the end of the file");
      WString name = image_.text_at(static_cast<std::uint32_t>(at));
      (i < pictures ? image_.picture_names_ : image_.font_descriptions_).push_back(std::move(name));
      at += length;
    }
    return true;
  }

  // The length in bytes of the text at `at` with its terminator; 0 when it runs off the end.
  std::uint64_t text_scan(std::uint64_t at) const {
    for (std::uint64_t p = at; inside(p, 2); p += 2) {
      if (image_.unit(static_cast<std::uint32_t>(p)) == 0) return p + 2 - at;
    }
    return 0;
  }

  bool name(std::uint64_t at, const char* what) {
    if (!text_ok(at)) return fail(std::string(what) + " name runs past the end of the file");
    return true;
  }

  // A name that is compared with its neighbours: short, so that the order checks stay
  // in proportion to the number of nodes and records.
  bool sorted_name(std::uint64_t at, const char* what) {
    if (!name(at, what)) return false;
    if (text_end(at) - at > 2 * SkinImage::max_name_length) {
      return fail(std::string(what) + " name is longer than " + std::to_string(SkinImage::max_name_length) +
                  " characters");
    }
    return true;
  }

  // One tree: its nodes, their names in order, their arrays, and for forms their
  // control trees and auto-controls.
  bool tree(std::uint32_t root, bool forms, const char* what) {
    std::vector<std::uint32_t> in_order;
    // Iterative in-order walk: a hostile file may be as deep as it is long.
    std::vector<std::uint32_t> stack;
    std::uint32_t node = root;
    while (node != 0 || !stack.empty()) {
      while (node != 0) {
        if (!node_fits(node, forms)) return fail(std::string(what) + ": a node lies outside the file");
        if (!seen_nodes_.insert(node).second) {
          return fail(std::string(what) + ": a node is reached twice (a cycle, or a node shared between trees)");
        }
        stack.push_back(node);
        node = image_.left(node);
      }
      node = stack.back();
      stack.pop_back();
      in_order.push_back(node);
      node = image_.right(node);
    }
    for (size_t i = 0; i < in_order.size(); ++i) {
      const std::uint32_t n = in_order[i];
      if (!sorted_name(image_.name_offset(n), what)) return false;
      if (i > 0 && compare_names(image_.name_offset(in_order[i - 1]), image_.name_offset(n)) > 0) {
        return fail(std::string(what) + ": names are out of order");
      }
      if (!arrays(n)) return false;
      if (forms && !form_extras(n)) return false;
    }
    return true;
  }

  bool node_fits(std::uint32_t node, bool form) {
    if (!inside(node, layout::control_node_size + (form ? 8 : 0))) return false;
    if (!form) return true;
    const std::uint64_t autos = image_.auto_control_count(node);
    return autos <= size_ / layout::auto_entry_size &&
           inside(std::uint64_t{node} + layout::form_auto_entries, autos * layout::auto_entry_size);
  }

  bool form_extras(std::uint32_t form) {
    const std::uint32_t controls = image_.control_root(form);
    if (controls != 0 && !tree(controls, false, "control tree")) return false;
    for (std::uint32_t i = 0; i < image_.auto_control_count(form); ++i) {
      const std::uint32_t entry = form + layout::form_auto_entries + i * layout::auto_entry_size;
      if (!name(image_.u16(entry), "auto-control") || !name(image_.u16(entry + 2), "auto-control kind")) return false;
    }
    return true;
  }

  bool arrays(std::uint32_t node) {
    for (int a = 0; a < layout::array_count; ++a) {
      const std::uint32_t start = image_.u32(node + layout::node_arrays + 8 * a);
      const std::uint32_t end = image_.u32(node + layout::node_arrays + 8 * a + 4);
      const std::uint32_t record = layout::record_size[a];
      if (start > end || !inside(start, end - start) || (end - start) % record != 0) {
        return fail("a property array lies outside the file");
      }
      for (std::uint32_t r = start; r < end; r += record) {
        if (!seen_records_.insert(r).second) return fail("a property record is shared by two arrays");
        if (!sorted_name(image_.u16(r), "property")) return false;
        if (r > start && compare_names(image_.u16(r - record), image_.u16(r)) >= 0) {
          return fail("a property array is not sorted by name");
        }
        if (!value(static_cast<layout::Array>(a), r)) return false;
      }
    }
    return true;
  }

  bool value(layout::Array array, std::uint32_t record) {
    switch (array) {
      case layout::Array::strings: return name(image_.u16(record + layout::string_value), "string value");
      case layout::Array::pictures:
        if (image_.bytes_[record + layout::picture_index] >= image_.picture_count()) {
          return fail("a picture property names a picture the skin does not have");
        }
        return true;
      case layout::Array::fonts:
        if (image_.u32(record + layout::integer_value) >= image_.font_count()) {
          return fail("a font property names a font the skin does not have");
        }
        return true;
      default: return true;
    }
  }

  int compare_names(std::uint32_t a, std::uint32_t b) const {
    if (a == b) return 0;
    for (;; a += 2, b += 2) {
      const char16_t x = image_.unit(a), y = image_.unit(b);
      if (x != y) return x < y ? -1 : 1;
      if (x == 0) return 0;
    }
  }

  SkinImage& image_;
  const std::uint64_t size_;
  std::map<std::uint64_t, std::uint64_t> terminated_runs_[2];
  std::unordered_set<std::uint32_t> seen_nodes_;
  std::unordered_set<std::uint32_t> seen_records_;
};

SkinImage::SkinImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  valid_ = Validator(*this).run();
  if (!valid_) {
    picture_names_.clear();
    font_descriptions_.clear();
  }
}

DesignSize SkinImage::design_size(std::uint32_t index) const {
  const std::uint32_t at = layout::design_sizes_offset + index * layout::design_size_bytes;
  return {static_cast<std::int32_t>(u32(at)), static_cast<std::int32_t>(u32(at + 4))};
}

AutoControlEntry SkinImage::auto_control(std::uint32_t form, std::uint32_t index) const {
  const std::uint32_t entry = form + layout::form_auto_entries + index * layout::auto_entry_size;
  return {text_at(u16(entry)), text_at(u16(entry + 2))};
}

std::uint32_t SkinImage::find_node(std::uint32_t root, WStringView name) const {
  std::uint32_t node = root;
  while (node != 0) {
    const int c = compare_name(name_offset(node), name);
    if (c == 0) return node;
    // The node's name is larger than the wanted one: go left.
    node = c > 0 ? left(node) : right(node);
  }
  return 0;
}

std::uint32_t SkinImage::find_record(std::uint32_t node, layout::Array array, WStringView name) const {
  const int a = static_cast<int>(array);
  const std::uint32_t size = layout::record_size[a];
  std::uint32_t low = 0;
  std::uint32_t high = (u32(node + layout::node_arrays + 8 * a + 4) - u32(node + layout::node_arrays + 8 * a)) / size;
  const std::uint32_t start = u32(node + layout::node_arrays + 8 * a);
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const std::uint32_t record = start + middle * size;
    const int c = compare_name(u16(record), name);
    if (c == 0) return record;
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return 0;
}

std::vector<std::uint32_t> SkinImage::records(std::uint32_t node, layout::Array array) const {
  const int a = static_cast<int>(array);
  std::vector<std::uint32_t> out;
  const std::uint32_t end = u32(node + layout::node_arrays + 8 * a + 4);
  for (std::uint32_t r = u32(node + layout::node_arrays + 8 * a); r < end; r += layout::record_size[a])
    out.push_back(r);
  return out;
}

std::array<std::uint8_t, 4> SkinImage::color_value(std::uint32_t record) const {
  const std::uint32_t at = record + layout::color_bytes;
  return {bytes_[at], bytes_[at + 1], bytes_[at + 2], bytes_[at + 3]};
}

PictureRecord SkinImage::picture_value(std::uint32_t record) const {
  const std::uint32_t at = record + layout::picture_coords;
  auto point = [&](int i) { return SkinPoint{u16(at + 4 * i), u16(at + 4 * i + 2)}; };
  return {point(0),
          point(1),
          point(2),
          point(3),
          bytes_[record + layout::picture_index],
          bytes_[record + layout::picture_stretch] != 0};
}

int SkinImage::compare_name(std::uint32_t offset, WStringView wanted) const {
  for (size_t i = 0;; ++i, offset += 2) {
    const char16_t stored = unit(offset);
    if (i == wanted.size()) return stored == 0 ? 0 : 1;  // the wanted name is a prefix: it is smaller
    if (stored == 0) return -1;
    if (stored != wanted[i]) return stored < wanted[i] ? -1 : 1;
  }
}

bool SkinImage::name_starts_with(std::uint32_t offset, WStringView prefix) const {
  for (size_t i = 0; i < prefix.size(); ++i, offset += 2) {
    const char16_t stored = unit(offset);
    if (stored == 0 || stored != prefix[i]) return false;  // never read past the terminator
  }
  return true;
}

WString SkinImage::text_at(std::uint32_t offset) const {
  WString out;
  for (char16_t c = unit(offset); c != 0; offset += 2, c = unit(offset)) out.push_back(c);
  return out;
}

WString SkinImage::text_field(std::uint32_t at) const {
  return text_at(at);  // the field is known to be terminated within its 32 units
}

}  // namespace cadenzo
