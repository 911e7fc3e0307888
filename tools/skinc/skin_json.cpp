#include "tools/skinc/skin_json.h"

#include <limits>

#include "platform/system/utf.h"
#include "tools/skinc/skin_to_model.h"

namespace cadenzo::skinc {

namespace layout = skin_layout;

namespace {

void write_properties(JsonWriter& out, const PropertySet& set) {
  out.begin_object();
  out.key(u"integers");
  out.begin_object();
  for (const auto& [name, v] : set.integers) out.key(name), out.value(std::int64_t{v});
  out.end_object();
  out.key(u"points");
  out.begin_object();
  for (const auto& [name, p] : set.points) out.key(name), out.inline_numbers({p.x, p.y});
  out.end_object();
  out.key(u"strings");
  out.begin_object();
  for (const auto& [name, text] : set.strings) out.key(name), out.value(WStringView(text));
  out.end_object();
  out.key(u"colors");
  out.begin_object();
  for (const auto& [name, c] : set.colors) out.key(name), out.inline_numbers({c[0], c[1], c[2], c[3]});
  out.end_object();
  out.key(u"pictures");
  out.begin_object();
  for (const auto& [name, p] : set.pictures) {
    out.key(name);
    out.begin_object();
    out.key(u"origin"), out.inline_numbers({p.origin.x, p.origin.y});
    out.key(u"border_min"), out.inline_numbers({p.border_min.x, p.border_min.y});
    out.key(u"border_max"), out.inline_numbers({p.border_max.x, p.border_max.y});
    out.key(u"end"), out.inline_numbers({p.end.x, p.end.y});
    out.key(u"picture"), out.value(std::int64_t{p.picture});
    out.key(u"stretch"), out.value(p.stretch);
    out.end_object();
  }
  out.end_object();
  out.key(u"fonts");
  out.begin_object();
  for (const auto& [name, index] : set.fonts) out.key(name), out.value(std::int64_t{index});
  out.end_object();
  out.end_object();
}

void write_node(JsonWriter& out, const SkinImage& image, std::uint32_t node) {
  out.begin_object();
  out.key(u"name"), out.value(WStringView(image.node_name(node)));
  out.key(u"properties"), write_properties(out, node_properties(image, node));
  out.end_object();
}

// ---- reading ---------------------------------------------------------------------------

class Reader {
 public:
  Reader(SkinModel& model, std::string& error) : model_(model), error_(error) {}

  bool skin(const JsonValue& json) {
    if (!is(json, JsonValue::Kind::object, "the skin")) return false;
    const JsonValue* v;
    if (!(v = need(json, u"version", JsonValue::Kind::string))) return false;
    model_.version = v->text;
    if (!(v = need(json, u"device", JsonValue::Kind::string))) return false;
    model_.device = v->text;
    if (!(v = need(json, u"design_sizes", JsonValue::Kind::array))) return false;
    for (const auto& entry : v->items) {
      std::int64_t index, width, height;
      if (!integer(entry, u"index", index, 0, layout::design_size_count - 1) ||
          !integer(entry, u"width", width, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()) ||
          !integer(entry, u"height", height, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())) {
        return false;
      }
      model_.design_sizes[index] = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    }
    if (!texts(json, u"pictures", model_.pictures) || !texts(json, u"fonts", model_.fonts)) return false;
    if (!(v = need(json, u"forms", JsonValue::Kind::array))) return false;
    for (const auto& item : v->items) {
      SkinFormModel form;
      if (!node(item, form.name, form.properties)) return false;
      const JsonValue* controls = need(item, u"controls", JsonValue::Kind::array);
      const JsonValue* autos = need(item, u"auto_controls", JsonValue::Kind::array);
      if (!controls || !autos) return false;
      for (const auto& c : controls->items) {
        SkinNodeModel control;
        if (!node(c, control.name, control.properties)) return false;
        if (form.controls.count(control.name)) return fail("two controls named " + narrow(control.name) + " in one form");
        form.controls[control.name] = std::move(control);
      }
      for (const auto& pair : autos->items) {
        if (pair.kind != JsonValue::Kind::array || pair.items.size() != 2 || pair.items[0].kind != JsonValue::Kind::string ||
            pair.items[1].kind != JsonValue::Kind::string) {
          return fail("an auto-control is a pair of texts: [control, kind]");
        }
        form.auto_controls.emplace_back(pair.items[0].text, pair.items[1].text);
      }
      model_.forms.emplace(form.name, std::move(form));
    }
    if (!(v = need(json, u"kinds", JsonValue::Kind::array))) return false;
    for (const auto& item : v->items) {
      SkinNodeModel kind;
      if (!node(item, kind.name, kind.properties)) return false;
      if (model_.kinds.count(kind.name)) return fail("two kinds named " + narrow(kind.name));
      model_.kinds[kind.name] = std::move(kind);
    }
    return true;
  }

 private:
  static std::string narrow(WStringView text) { return platform::utf16_to_utf8(text); }

  bool fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  bool is(const JsonValue& v, JsonValue::Kind kind, const std::string& what) {
    return v.kind == kind || fail(what + " has the wrong type");
  }

  const JsonValue* need(const JsonValue& object, std::u16string_view key, JsonValue::Kind kind) {
    const JsonValue* v = object.kind == JsonValue::Kind::object ? object.member(key) : nullptr;
    if (!v) {
      fail("member \"" + narrow(key) + "\" is missing");
      return nullptr;
    }
    return is(*v, kind, "member \"" + narrow(key) + "\"") ? v : nullptr;
  }

  bool integer(const JsonValue& object, std::u16string_view key, std::int64_t& out, std::int64_t low, std::int64_t high) {
    const JsonValue* v = need(object, key, JsonValue::Kind::number);
    if (!v) return false;
    if (v->number < low || v->number > high) return fail("member \"" + narrow(key) + "\" is out of range");
    out = v->number;
    return true;
  }

  bool number_in(const JsonValue& v, std::int64_t low, std::int64_t high, std::int64_t& out, const WString& name) {
    if (v.kind != JsonValue::Kind::number || v.number < low || v.number > high) {
      return fail("property " + narrow(name) + " has a value out of range");
    }
    out = v.number;
    return true;
  }

  bool pair(const JsonValue& v, std::int64_t low, std::int64_t high, SkinPoint& out, const WString& name) {
    std::int64_t x, y;
    if (v.kind != JsonValue::Kind::array || v.items.size() != 2) return fail("property " + narrow(name) + " needs [x, y]");
    if (!number_in(v.items[0], low, high, x, name) || !number_in(v.items[1], low, high, y, name)) return false;
    out = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    return true;
  }

  bool texts(const JsonValue& json, std::u16string_view key, std::vector<WString>& out) {
    const JsonValue* v = need(json, key, JsonValue::Kind::array);
    if (!v) return false;
    for (const auto& item : v->items) {
      if (!is(item, JsonValue::Kind::string, narrow(key))) return false;
      out.push_back(item.text);
    }
    return true;
  }

  bool node(const JsonValue& json, WString& name, PropertySet& set) {
    const JsonValue* v = need(json, u"name", JsonValue::Kind::string);
    if (!v) return false;
    name = v->text;
    const JsonValue* props = need(json, u"properties", JsonValue::Kind::object);
    if (!props) return false;
    const JsonValue* group;
    std::int64_t n;
    if (!(group = need(*props, u"integers", JsonValue::Kind::object))) return false;
    for (const auto& [key, value] : group->members) {
      if (!number_in(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), n, key)) return false;
      set.integers[key] = static_cast<std::int32_t>(n);
    }
    if (!(group = need(*props, u"points", JsonValue::Kind::object))) return false;
    for (const auto& [key, value] : group->members) {
      if (!pair(value, -32768, 32767, set.points[key], key)) return false;
    }
    if (!(group = need(*props, u"strings", JsonValue::Kind::object))) return false;
    for (const auto& [key, value] : group->members) {
      if (!is(value, JsonValue::Kind::string, "property " + narrow(key))) return false;
      set.strings[key] = value.text;
    }
    if (!(group = need(*props, u"colors", JsonValue::Kind::object))) return false;
    for (const auto& [key, value] : group->members) {
      if (value.kind != JsonValue::Kind::array || value.items.size() != 4) return fail("colour " + narrow(key) + " needs four bytes");
      for (int i = 0; i < 4; ++i) {
        if (!number_in(value.items[i], 0, 255, n, key)) return false;
        set.colors[key][i] = static_cast<std::uint8_t>(n);
      }
    }
    if (!(group = need(*props, u"pictures", JsonValue::Kind::object))) return false;
    for (const auto& [key, value] : group->members) {
      PictureRecord p;
      const JsonValue* f;
      if (!(f = need(value, u"origin", JsonValue::Kind::array)) || !pair(*f, 0, 65535, p.origin, key)) return false;
      if (!(f = need(value, u"border_min", JsonValue::Kind::array)) || !pair(*f, 0, 65535, p.border_min, key)) return false;
      if (!(f = need(value, u"border_max", JsonValue::Kind::array)) || !pair(*f, 0, 65535, p.border_max, key)) return false;
      if (!(f = need(value, u"end", JsonValue::Kind::array)) || !pair(*f, 0, 65535, p.end, key)) return false;
      if (!integer(value, u"picture", n, 0, 255)) return false;
      p.picture = static_cast<std::uint32_t>(n);
      if (!(f = need(value, u"stretch", JsonValue::Kind::boolean))) return false;
      p.stretch = f->boolean;
      set.pictures[key] = p;
    }
    if (!(group = need(*props, u"fonts", JsonValue::Kind::object))) return false;
    for (const auto& [key, value] : group->members) {
      if (!number_in(value, 0, std::numeric_limits<std::int32_t>::max(), n, key)) return false;
      set.fonts[key] = static_cast<std::uint32_t>(n);
    }
    return true;
  }

  SkinModel& model_;
  std::string& error_;
};

}  // namespace

std::string dump_json(const SkinImage& image) {
  JsonWriter out;
  out.begin_object();
  out.key(u"version"), out.value(WStringView(image.version()));
  out.key(u"device"), out.value(WStringView(image.device()));
  out.key(u"design_sizes");
  out.begin_array();
  for (std::uint32_t i = 0; i < layout::design_size_count; ++i) {
    const auto size = image.design_size(i);
    if (size.empty()) continue;
    out.begin_object();
    out.key(u"index"), out.value(std::int64_t{i});
    out.key(u"width"), out.value(std::int64_t{size.width});
    out.key(u"height"), out.value(std::int64_t{size.height});
    out.end_object();
  }
  out.end_array();
  out.key(u"pictures");
  out.begin_array();
  for (const auto& name : image.picture_names()) out.value(WStringView(name));
  out.end_array();
  out.key(u"fonts");
  out.begin_array();
  for (const auto& font : image.font_descriptions()) out.value(WStringView(font));
  out.end_array();
  out.key(u"forms");
  out.begin_array();
  for (auto form : pre_order(image, image.form_root())) {
    out.begin_object();
    out.key(u"name"), out.value(WStringView(image.node_name(form)));
    out.key(u"properties"), write_properties(out, node_properties(image, form));
    out.key(u"controls");
    out.begin_array();
    for (auto control : pre_order(image, image.control_root(form))) write_node(out, image, control);
    out.end_array();
    out.key(u"auto_controls");
    out.begin_array();
    for (std::uint32_t i = 0; i < image.auto_control_count(form); ++i) {
      const auto entry = image.auto_control(form, i);
      out.begin_array();
      out.value(WStringView(entry.control));
      out.value(WStringView(entry.kind));
      out.end_array();
    }
    out.end_array();
    out.end_object();
  }
  out.end_array();
  out.key(u"kinds");
  out.begin_array();
  for (auto kind : pre_order(image, image.kind_root())) write_node(out, image, kind);
  out.end_array();
  out.end_object();
  return out.text();
}

bool model_from_json(const JsonValue& json, SkinModel& model, std::string& error) {
  error.clear();
  model = SkinModel{};
  return Reader(model, error).skin(json);
}

}  // namespace cadenzo::skinc
