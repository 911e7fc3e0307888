/*
 * Converts between a loaded SkinImage and JSON using nlohmann's ordered_json, which keeps members
 * in insertion order so dumps come out in a fixed layout. dump_json walks the forms, each form's
 * controls and the kinds in pre-order, writing each node as a name plus its properties grouped by
 * type. model_from_json parses the text and hands the tree to Reader, which fills a freshly reset
 * SkinModel. Reader asks for the same member names dump_json writes, checks each one's presence,
 * type and range, and stops at the first problem, whose message is the only one kept.
 */
#include "tools/skinc/skin_json.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/system/utf.h"
#include "tools/skinc/skin_to_model.h"

namespace cadenzo::skinc {

namespace layout = skin_layout;
using Json = nlohmann::ordered_json;

namespace {

Json pair(std::int64_t x, std::int64_t y) { return Json::array({x, y}); }

// All six groups are written even when empty, because Reader::node requires every one of them.
Json properties_json(const PropertySet& set) {
  Json out = Json::object();
  Json& integers = out["integers"] = Json::object();
  for (const auto& [name, v] : set.integers) integers[narrow(name)] = v;
  Json& points = out["points"] = Json::object();
  for (const auto& [name, p] : set.points) points[narrow(name)] = pair(p.x, p.y);
  Json& strings = out["strings"] = Json::object();
  for (const auto& [name, text] : set.strings) strings[narrow(name)] = narrow(text);
  Json& colors = out["colors"] = Json::object();
  // A colour is written as its four stored bytes, in index order.
  for (const auto& [name, c] : set.colors) colors[narrow(name)] = Json::array({c[0], c[1], c[2], c[3]});
  Json& pictures = out["pictures"] = Json::object();
  for (const auto& [name, p] : set.pictures) {
    Json& picture = pictures[narrow(name)] = Json::object();
    picture["origin"] = pair(p.origin.x, p.origin.y);
    picture["border_min"] = pair(p.border_min.x, p.border_min.y);
    picture["border_max"] = pair(p.border_max.x, p.border_max.y);
    picture["end"] = pair(p.end.x, p.end.y);
    picture["picture"] = p.picture;
    picture["stretch"] = p.stretch;
  }
  Json& fonts = out["fonts"] = Json::object();
  for (const auto& [name, index] : set.fonts) fonts[narrow(name)] = index;
  return out;
}

Json node_json(const SkinImage& image, std::uint32_t node) {
  Json out = Json::object();
  out["name"] = narrow(image.node_name(node));
  out["properties"] = properties_json(node_properties(image, node));
  return out;
}

// ---- reading ---------------------------------------------------------------------------

class Reader {
 public:
  Reader(SkinModel& model, std::string& error) : model_(model), error_(error) {}

  // Members are found by name, so their order in the file does not matter. Every failing check
  // returns false with error_ already set.
  bool skin(const Json& json) {
    if (!json.is_object()) return fail("the skin is not a JSON object");
    const Json* v;
    if (!(v = need(json, "version", Json::value_t::string))) return false;
    model_.version = wide(*v);
    if (!(v = need(json, "device", Json::value_t::string))) return false;
    model_.device = wide(*v);
    if (!(v = need(json, "design_sizes", Json::value_t::array))) return false;
    for (const auto& entry : *v) {
      std::int64_t index, width, height;
      // Sizes are limited to the int32 range so that the casts below cannot truncate.
      constexpr auto low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
      if (!integer(entry, "index", index, 0, layout::design_size_count - 1) ||
          !integer(entry, "width", width, low, high) || !integer(entry, "height", height, low, high)) {
        return false;
      }
      // index was checked to lie in 0..design_size_count-1, so the subscript stays in range; a
      // repeated index overwrites the earlier entry.
      model_.design_sizes[index] = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }
    if (!texts(json, "pictures", model_.pictures) || !texts(json, "fonts", model_.fonts)) return false;
    if (!(v = need(json, "forms", Json::value_t::array))) return false;
    for (const auto& item : *v) {
      SkinFormModel form;
      if (!node(item, form.name, form.properties)) return false;
      const Json* controls = need(item, "controls", Json::value_t::array);
      const Json* autos = need(item, "auto_controls", Json::value_t::array);
      if (!controls || !autos) return false;
      for (const auto& c : *controls) {
        SkinNodeModel control;
        if (!node(c, control.name, control.properties)) return false;
        // Control names must be unique within a form; the same rule applies to kinds below.
        if (form.controls.count(control.name))
          return fail("two controls named " + narrow(control.name) + " in one form");
        form.controls[control.name] = std::move(control);
      }
      for (const auto& pair : *autos) {
        // Each entry must be exactly [control, kind], both strings.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          return fail("an auto-control is a pair of texts: [control, kind]");
        }
        form.auto_controls.emplace_back(wide(pair[0]), wide(pair[1]));
      }
      model_.forms.emplace(form.name, std::move(form));
    }
    if (!(v = need(json, "kinds", Json::value_t::array))) return false;
    for (const auto& item : *v) {
      SkinNodeModel kind;
      if (!node(item, kind.name, kind.properties)) return false;
      if (model_.kinds.count(kind.name)) return fail("two kinds named " + narrow(kind.name));
      model_.kinds[kind.name] = std::move(kind);
    }
    return true;
  }

 private:
  static WString wide(const Json& text) { return platform::utf8_to_utf16(text.get_ref<const std::string&>()); }

  // Keeps the first message only, since every caller returns false straight away.
  bool fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  // nlohmann stores non-negative integers as number_unsigned, so comparing type() with
  // number_integer would reject 5. is_number_integer accepts both signed and unsigned.
  static bool is(const Json& v, Json::value_t type) {
    // Numbers are integers only; a boolean is never a number.
    if (type == Json::value_t::number_integer) return v.is_number_integer();
    return v.type() == type;
  }

  // Returns nullptr, with the error set, when the container is not an object, the key is absent or
  // the type differs. The pointer refers into the parsed tree.
  const Json* need(const Json& object, const char* key, Json::value_t type) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (!object.is_object() || it == object.end()) {
      fail(std::string("member \"") + key + "\" is missing");
      return nullptr;
    }
    if (!is(*it, type)) {
      fail(std::string("member \"") + key + "\" has the wrong type");
      return nullptr;
    }
    return &*it;
  }

  bool integer(const Json& object, const char* key, std::int64_t& out, std::int64_t low, std::int64_t high) {
    const Json* v = need(object, key, Json::value_t::number_integer);
    if (!v) return false;
    if (!in_range(*v, low, high, out)) return fail(std::string("member \"") + key + "\" is out of range");
    return true;
  }

  // Unsigned values above high are rejected before get<int64_t>, which could wrap them. For
  // example, 18446744073709551615 fails here instead of reading as -1.
  static bool in_range(const Json& v, std::int64_t low, std::int64_t high, std::int64_t& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
    out = v.get<std::int64_t>();
    return out >= low && out <= high;
  }

  bool number_in(const Json& v, std::int64_t low, std::int64_t high, std::int64_t& out, const std::string& name) {
    if (!in_range(v, low, high, out)) return fail("property " + name + " has a value out of range");
    return true;
  }

  // Both coordinates must lie in [low, high] before they are narrowed to int32.
  bool pair_of(const Json& v, std::int64_t low, std::int64_t high, SkinPoint& out, const std::string& name) {
    std::int64_t x, y;
    if (!v.is_array() || v.size() != 2) return fail("property " + name + " needs [x, y]");
    if (!number_in(v[0], low, high, x, name) || !number_in(v[1], low, high, y, name)) return false;
    out = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    return true;
  }

  // Every element must be a string; the strings are appended after whatever out already holds.
  bool texts(const Json& json, const char* key, std::vector<WString>& out) {
    const Json* v = need(json, key, Json::value_t::array);
    if (!v) return false;
    for (const auto& item : *v) {
      if (!item.is_string()) return fail(std::string(key) + " has the wrong type");
      out.push_back(wide(item));
    }
    return true;
  }

  // Every property group is required even when empty. Keys arrive as UTF-8 and become UTF-16
  // property names.
  bool node(const Json& json, WString& name, PropertySet& set) {
    const Json* v = need(json, "name", Json::value_t::string);
    if (!v) return false;
    name = wide(*v);
    const Json* props = need(json, "properties", Json::value_t::object);
    if (!props) return false;
    const Json* group;
    std::int64_t n;
    constexpr auto int_low = std::numeric_limits<std::int32_t>::min(),
                   int_high = std::numeric_limits<std::int32_t>::max();
    if (!(group = need(*props, "integers", Json::value_t::object))) return false;
    for (const auto& [key, value] : group->items()) {
      if (!number_in(value, int_low, int_high, n, key)) return false;
      set.integers[platform::utf8_to_utf16(key)] = static_cast<std::int32_t>(n);
    }
    if (!(group = need(*props, "points", Json::value_t::object))) return false;
    for (const auto& [key, value] : group->items()) {
      // Points are limited to the 16-bit signed range -32768..32767.
      if (!pair_of(value, -32768, 32767, set.points[platform::utf8_to_utf16(key)], key)) return false;
    }
    if (!(group = need(*props, "strings", Json::value_t::object))) return false;
    for (const auto& [key, value] : group->items()) {
      if (!value.is_string()) return fail("property " + key + " has the wrong type");
      set.strings[platform::utf8_to_utf16(key)] = wide(value);
    }
    if (!(group = need(*props, "colors", Json::value_t::object))) return false;
    for (const auto& [key, value] : group->items()) {
      // For example, [255, 0, 0, 255] is accepted, while a fifth element or 256 fails.
      if (!value.is_array() || value.size() != 4) return fail("colour " + key + " needs four bytes");
      auto& color = set.colors[platform::utf8_to_utf16(key)];
      for (std::size_t i = 0; i < 4; ++i) {
        if (!number_in(value[i], 0, 255, n, key)) return false;
        color[i] = static_cast<std::uint8_t>(n);
      }
    }
    if (!(group = need(*props, "pictures", Json::value_t::object))) return false;
    for (const auto& [key, value] : group->items()) {
      PictureRecord p;
      const Json* f;
      // Picture geometry is limited to 0..65535 and the picture index to 0..255.
      if (!(f = need(value, "origin", Json::value_t::array)) || !pair_of(*f, 0, 65535, p.origin, key)) return false;
      if (!(f = need(value, "border_min", Json::value_t::array)) || !pair_of(*f, 0, 65535, p.border_min, key))
        return false;
      if (!(f = need(value, "border_max", Json::value_t::array)) || !pair_of(*f, 0, 65535, p.border_max, key))
        return false;
      if (!(f = need(value, "end", Json::value_t::array)) || !pair_of(*f, 0, 65535, p.end, key)) return false;
      if (!integer(value, "picture", n, 0, 255)) return false;
      p.picture = static_cast<std::uint32_t>(n);
      if (!(f = need(value, "stretch", Json::value_t::boolean))) return false;
      p.stretch = f->get<bool>();
      set.pictures[platform::utf8_to_utf16(key)] = p;
    }
    if (!(group = need(*props, "fonts", Json::value_t::object))) return false;
    for (const auto& [key, value] : group->items()) {
      // Font indexes only need to be non-negative and within int32.
      if (!number_in(value, 0, int_high, n, key)) return false;
      set.fonts[platform::utf8_to_utf16(key)] = static_cast<std::uint32_t>(n);
    }
    return true;
  }

  SkinModel& model_;
  std::string& error_;
};

}  // namespace

std::string dump_json(const SkinImage& image) {
  Json out = Json::object();
  out["version"] = narrow(image.version());
  out["device"] = narrow(image.device());
  Json& sizes = out["design_sizes"] = Json::array();
  for (std::uint32_t i = 0; i < layout::design_size_count; ++i) {
    const auto size = image.design_size(i);
    // Empty design sizes are left out, so indexes can have gaps; on reading, those entries keep
    // the reset model's defaults.
    if (size.empty()) continue;
    sizes.push_back(Json{{"index", i}, {"width", size.width}, {"height", size.height}});
  }
  Json& pictures = out["pictures"] = Json::array();
  for (const auto& name : image.picture_names()) pictures.push_back(narrow(name));
  Json& fonts = out["fonts"] = Json::array();
  for (const auto& font : image.font_descriptions()) fonts.push_back(narrow(font));
  Json& forms = out["forms"] = Json::array();
  // Forms, their controls and the kinds are each listed in pre-order, flattened into arrays.
  for (auto form : pre_order(image, image.form_root())) {
    Json entry = node_json(image, form);
    Json& controls = entry["controls"] = Json::array();
    for (auto control : pre_order(image, image.control_root(form))) controls.push_back(node_json(image, control));
    Json& autos = entry["auto_controls"] = Json::array();
    for (std::uint32_t i = 0; i < image.auto_control_count(form); ++i) {
      const auto auto_control = image.auto_control(form, i);
      autos.push_back(Json::array({narrow(auto_control.control), narrow(auto_control.kind)}));
    }
    forms.push_back(std::move(entry));
  }
  Json& kinds = out["kinds"] = Json::array();
  for (auto kind : pre_order(image, image.kind_root())) kinds.push_back(node_json(image, kind));
  // Indented by two spaces, with a final newline.
  return out.dump(2) + "\n";
}

bool model_from_json(std::string_view text, SkinModel& model, std::string& error) {
  error.clear();
  // The model is reset first. On failure it still holds whatever was read before the error.
  model = SkinModel{};
  Json json;
  try {
    // A syntax error becomes the error text; the Reader's checks then handle structure and ranges.
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = e.what();
    return false;
  }
  return Reader(model, error).skin(json);
}

}  // namespace cadenzo::skinc
