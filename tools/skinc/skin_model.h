#pragma once
// A skin as the compiler sees it: everything a skin file holds, in name order, with
// nothing about where it lies in the file. Text sources and JSON dumps both become
// this, and the writer makes the same bytes from the same model.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/wide_string.h"
#include "platform/system/utf.h"
#include "skin/skin_image.h"

namespace cadenzo::skinc {

// Names and texts in messages and JSON, which are UTF-8.
inline std::string narrow(WStringView text) { return platform::utf16_to_utf8(text); }

using Color = std::array<std::uint8_t, 4>;

// Each type has its own properties: one name may have a value of every type at once
// (a look's "Normal" picture, font and colour).
struct PropertySet {
  std::map<WString, std::int32_t> integers;
  std::map<WString, SkinPoint> points;
  std::map<WString, WString> strings;
  std::map<WString, Color> colors;
  std::map<WString, PictureRecord> pictures;
  std::map<WString, std::uint32_t> fonts;

  // Removes the name from every type.
  void erase(const WString& name) {
    integers.erase(name);
    points.erase(name);
    strings.erase(name);
    colors.erase(name);
    pictures.erase(name);
    fonts.erase(name);
  }
  // Copies every property of `other` over this set's, type by type: a name keeps its
  // values of the types `other` does not have.
  void merge(const PropertySet& other);
};

struct SkinNodeModel {
  WString name;
  PropertySet properties;
};

struct SkinFormModel {
  WString name;
  PropertySet properties;
  std::map<WString, SkinNodeModel> controls;               // by name
  std::vector<std::pair<WString, WString>> auto_controls;  // control name, kind name, in order
};

struct SkinModel {
  WString version;
  WString device;
  std::array<DesignSize, skin_layout::design_size_count> design_sizes{};
  std::vector<WString> pictures;  // names, index = position
  std::vector<WString> fonts;     // descriptions, index = position
  // By name; the tree allows two forms of one name, and a dump of such a skin builds again.
  std::multimap<WString, SkinFormModel> forms;
  std::map<WString, SkinNodeModel> kinds;
};

inline void PropertySet::merge(const PropertySet& other) {
  auto copy = [](const auto& from, auto& to) {
    for (const auto& [name, value] : from) to[name] = value;
  };
  copy(other.integers, integers);
  copy(other.points, points);
  copy(other.strings, strings);
  copy(other.colors, colors);
  copy(other.pictures, pictures);
  copy(other.fonts, fonts);
}

}  // namespace cadenzo::skinc
