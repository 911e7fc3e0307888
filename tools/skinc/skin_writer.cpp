/*
 * Turns a skin model into skin file bytes in one pass through a private Writer. check first
 * validates every name, text and value range, then collect_nodes lists the forms, their controls
 * and the kinds, and the file grows only by appending. A zeroed header comes first, then the
 * picture and font names, the shared text pool, each node's property arrays and the form, control
 * and kind trees. The header fields are filled in last, once the offsets they hold are known.
 * Every step shares the ByteWriter, the pool of text offsets and the first error message, which
 * ends the run at the next check in run.
 */
#include "tools/skinc/skin_writer.h"

#include <functional>
#include <map>

#include "platform/system/byte_writer.h"
#include "platform/system/utf.h"

namespace cadenzo::skinc {

namespace layout = skin_layout;

namespace {

// Where a property lives, for messages.
struct Place {
  // Exactly one of form or kind is ever set, and control is set only together with form, so
  // describe never joins a form and a kind.
  const SkinFormModel* form = nullptr;
  const WString* control = nullptr;  // none for the form's own properties
  const WString* kind = nullptr;
  // Builds a message prefix such as form {main} control {ok} property {x}; with no property it
  // names just the node.
  std::string describe(const WString* property = nullptr) const {
    std::string text;
    if (form) text += "form {" + narrow(form->name) + "}";
    if (control) text += (text.empty() ? "" : " ") + std::string("control {") + narrow(*control) + "}";
    if (kind) text += "kind {" + narrow(*kind) + "}";
    if (property) text += " property {" + narrow(*property) + "}";
    return text;
  }
};

// A node to be written: its place, its name and its properties.
struct NodeJob {
  Place place;
  const WString* name;
  const PropertySet* properties;
  // Filled by write_array with the start and end offset of each property array in the file, equal
  // when the array is empty; fill_node copies them into the node.
  std::uint32_t arrays[layout::array_count][2] = {};  // start, end
};

class Writer {
 public:
  // Keeps a reference to the model, and every NodeJob and Place points into it, so the model must
  // outlive the writer.
  explicit Writer(const SkinModel& model) : model_(model) {}

  // The header's room is zeroed first so that every later part lands at its final offset;
  // write_header fills it last. Pool errors are checked before the arrays look up pool offsets,
  // and misplaced fields are caught at the end.
  WriteResult run() {
    if (!check()) return {{}, error_};
    collect_nodes();
    bytes_.zeros(layout::header_size);
    write_name_area();
    write_pool();
    if (!error_.empty()) return {{}, error_};
    write_arrays();
    write_trees();
    write_header();
    if (!error_.empty()) return {{}, error_};
    const std::string bytes = bytes_.take();
    return {std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}};
  }

 private:
  // ---- checks ----------------------------------------------------------------------
  bool fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  // Texts are stored with a zero unit after them, so a zero inside a text would end the stored
  // text early.
  static bool plain_text(WStringView text) { return text.find(u'\0') == WStringView::npos; }
  // Node and property names: the skin file keeps them short.
  static bool good_name(WStringView text) {
    return !text.empty() && plain_text(text) && text.size() <= SkinImage::max_name_length;
  }
  static std::string name_rule() {
    return "a name without zero characters, at most " + std::to_string(SkinImage::max_name_length) + " long";
  }

  bool check() {
    if (model_.forms.empty()) return fail("a skin needs at least one form");
    // The header was zeroed in run and write_header copies only the tag's own units, so a shorter
    // tag is followed by zero units.
    if (model_.version.size() > 31 || !plain_text(model_.version))
      return fail("the version tag is longer than 31 characters");
    if (model_.device.size() > 31 || !plain_text(model_.device))
      return fail("the device string is longer than 31 characters");
    // write_arrays stores a picture index with put_u8, so only indexes 0..255 fit; index 256 would
    // become 0.
    if (model_.pictures.size() > 256) return fail("a skin holds at most 256 pictures (their index is one byte)");
    for (const auto& text : model_.pictures) {
      if (text.empty() || !plain_text(text)) return fail("a picture needs a name without zero characters");
    }
    for (const auto& text : model_.fonts) {
      if (!plain_text(text)) return fail("a font description may not hold zero characters");
    }
    for (const auto& [name, form] : model_.forms) {
      if (!good_name(name)) return fail("a form needs " + name_rule());
      for (const auto& [control, kind] : form.auto_controls) {
        if (control.empty() || kind.empty() || !plain_text(control) || !plain_text(kind)) {
          return fail("form {" + narrow(name) + "}: an auto-control needs a control name and a kind name");
        }
      }
      for (const auto& entry : form.controls) {
        if (!good_name(entry.first)) return fail("form {" + narrow(name) + "}: a control needs " + name_rule());
      }
    }
    for (const auto& entry : model_.kinds) {
      if (!good_name(entry.first)) return fail("a kind needs " + name_rule());
    }
    // All node names are checked before any property, so a bad node name is reported first.
    for (const auto& [name, form] : model_.forms) {
      if (!check_properties({&form, nullptr, nullptr}, form.properties)) return false;
      for (const auto& [control_name, control] : form.controls) {
        if (!check_properties({&form, &control_name, nullptr}, control.properties)) return false;
      }
    }
    for (const auto& [name, kind] : model_.kinds) {
      if (!check_properties({nullptr, nullptr, &name}, kind.properties)) return false;
    }
    return true;
  }

  // Returns false after fail has set the message for the first bad entry; the maps are checked in
  // a fixed order, so the same model always gives the same message.
  bool check_properties(const Place& place, const PropertySet& set) {
    auto plain_names = [&](const auto& map) {
      for (const auto& entry : map) {
        if (!good_name(entry.first)) return fail(place.describe(&entry.first) + ": a property needs " + name_rule());
      }
      return true;
    };
    if (!plain_names(set.integers) || !plain_names(set.points) || !plain_names(set.strings) ||
        !plain_names(set.colors) || !plain_names(set.pictures) || !plain_names(set.fonts)) {
      return false;
    }
    for (const auto& [name, text] : set.strings) {
      if (!plain_text(text)) return fail(place.describe(&name) + ": a text may not hold zero characters");
    }
    // Coordinates are written as 16-bit units, so -1 becomes 0xFFFF; the range keeps each value
    // readable as a signed 16-bit number.
    for (const auto& [name, point] : set.points) {
      for (int v : {point.x, point.y}) {
        if (v < -32768 || v > 32767)
          return fail(place.describe(&name) + ": " + std::to_string(v) + " does not fit 16 bits");
      }
    }
    // Picture coordinates are unsigned 16-bit, so a negative value would wrap and is refused.
    for (const auto& [name, picture] : set.pictures) {
      for (auto p : {picture.origin, picture.border_min, picture.border_max, picture.end}) {
        for (int v : {p.x, p.y}) {
          if (v < 0 || v > 65535) {
            return fail(place.describe(&name) + ": picture coordinate " + std::to_string(v) + " is outside 0..65535");
          }
        }
      }
      if (picture.picture >= model_.pictures.size()) {
        return fail(place.describe(&name) + ": picture " + std::to_string(picture.picture) + " does not exist");
      }
    }
    for (const auto& [name, font] : set.fonts) {
      if (font >= model_.fonts.size())
        return fail(place.describe(&name) + ": font " + std::to_string(font) + " does not exist");
    }
    return true;
  }

  // ---- order of nodes ----------------------------------------------------------------
  void collect_nodes() {
    // Order matters to write_trees: each form comes directly before its controls, and the kinds
    // come last.
    for (const auto& [name, form] : model_.forms) {
      nodes_.push_back({{&form, nullptr, nullptr}, &form.name, &form.properties});
      for (const auto& [control_name, control] : form.controls) {
        nodes_.push_back({{&form, &control_name, nullptr}, &control.name, &control.properties});
      }
    }
    for (const auto& [name, kind] : model_.kinds)
      nodes_.push_back({{nullptr, nullptr, &name}, &kind.name, &kind.properties});
  }

  // ---- bytes -------------------------------------------------------------------------
  std::uint32_t here() const { return static_cast<std::uint32_t>(bytes_.size()); }
  // Fields are written over room reserved before; one outside it is a fault of the
  // writer, reported rather than written.
  void put_u8(std::uint32_t at, std::uint8_t v) { placed(bytes_.u8_at(at, v)); }
  void put_u16(std::uint32_t at, std::uint32_t v) { placed(bytes_.u16_at(at, static_cast<std::uint16_t>(v))); }
  void put_u32(std::uint32_t at, std::uint32_t v) { placed(bytes_.u32_at(at, v)); }
  // Only the first error is kept, so an earlier message is never replaced.
  void placed(bool inside) {
    if (!inside && error_.empty()) error_ = "internal error: a field lies outside the skin file";
  }
  // Writes the text as 16-bit units plus a zero unit and returns where it starts; "ab" takes 6
  // bytes.
  std::uint32_t append_text(WStringView text) {
    const std::uint32_t at = here();
    for (const auto unit : text) bytes_.u16(static_cast<std::uint16_t>(unit));
    bytes_.u16(0);
    return at;
  }
  // Appends zeroed room for a record or node and returns its offset; the put_ helpers then fill
  // that room in place.
  std::uint32_t reserve(std::uint32_t size) {
    const std::uint32_t at = here();
    bytes_.zeros(size);
    return at;
  }

  // Picture names, then font descriptions, each zero-terminated and back to back; the header keeps
  // only the start and the two counts.
  void write_name_area() {
    name_area_ = here();
    for (const auto& name : model_.pictures) append_text(name);
    for (const auto& font : model_.fonts) append_text(font);
  }

  // Texts addressed with 16 bits first, so that only a huge pool can overflow.
  void write_pool() {
    // Stores each distinct text once; a text met again, as a property name or a string value,
    // reuses the first offset.
    auto add = [this](const WString& text) {
      if (!pool_.count(text)) pool_[text] = append_text(text);
    };
    auto add_short = [&](const WString& text, const Place& place, const WString* property) {
      add(text);
      // Property names, string values and auto-control names are later written with put_u16, so an
      // offset above 0xFFFF would be cut. The header and name area bytes count toward that limit
      // too.
      if (pool_[text] > 0xFFFF && error_.empty()) {
        error_ = place.describe(property) + ": its name or text lies beyond the first 65536 bytes of the file";
      }
    };
    for (const auto& node : nodes_) {
      const auto& set = *node.properties;
      auto names = [&](const auto& map) {
        for (const auto& entry : map) add_short(entry.first, node.place, &entry.first);
      };
      names(set.integers);
      names(set.points);
      names(set.strings);
      names(set.pictures);
      names(set.colors);
      names(set.fonts);
      for (const auto& [name, value] : set.strings) add_short(value, node.place, &name);
      // Only the form's own node carries its auto-controls; its controls' nodes share the same
      // form pointer but also set control.
      if (!node.place.control && node.place.form) {
        for (const auto& [control, kind] : node.place.form->auto_controls) {
          add_short(control, node.place, &control);
          add_short(kind, node.place, &control);
        }
      }
    }
    // Node names go last because fill_node stores them as 32-bit offsets, leaving the low 64 KiB
    // for the texts that need 16 bits.
    for (const auto& node : nodes_) add(*node.name);
  }

  void write_arrays() {
    // Each node's arrays are written back to back in this order, and write_array records the start
    // and end of each one in the job.
    for (auto& node : nodes_) {
      const auto& set = *node.properties;
      write_array(node, layout::Array::integers, set.integers, [this](std::uint32_t r, std::int32_t value) {
        put_u32(r + layout::integer_value, static_cast<std::uint32_t>(value));
      });
      write_array(node, layout::Array::points, set.points, [this](std::uint32_t r, const SkinPoint& value) {
        put_u16(r + layout::point_x, static_cast<std::uint32_t>(value.x));
        put_u16(r + layout::point_y, static_cast<std::uint32_t>(value.y));
      });
      write_array(node, layout::Array::strings, set.strings, [this](std::uint32_t r, const WString& value) {
        put_u16(r + layout::string_value, pool_.at(value));
      });
      // Four points of four bytes each, x then y, followed by one byte for the picture index and
      // one for the stretch flag.
      write_array(node, layout::Array::pictures, set.pictures, [this](std::uint32_t r, const PictureRecord& value) {
        const SkinPoint points[4] = {value.origin, value.border_min, value.border_max, value.end};
        for (std::uint32_t i = 0; i < 4; ++i) {
          put_u16(r + layout::picture_coords + 4 * i, static_cast<std::uint32_t>(points[i].x));
          put_u16(r + layout::picture_coords + 4 * i + 2, static_cast<std::uint32_t>(points[i].y));
        }
        put_u8(r + layout::picture_index, static_cast<std::uint8_t>(value.picture));
        put_u8(r + layout::picture_stretch, value.stretch ? 1 : 0);
      });
      write_array(node, layout::Array::colors, set.colors, [this](std::uint32_t r, const Color& value) {
        for (std::uint32_t i = 0; i < 4; ++i) put_u8(r + layout::color_bytes + i, value[i]);
      });
      // A font index is stored in the same field as an integer value.
      write_array(node, layout::Array::fonts, set.fonts,
                  [this](std::uint32_t r, std::uint32_t value) { put_u32(r + layout::integer_value, value); });
    }
  }

  // One sorted array of records: each gets its name, then `fill` writes its value.
  template <typename Map, typename Fill>
  void write_array(NodeJob& node, layout::Array array, const Map& map, Fill&& fill) {
    // Every record in an array has the same size, so end minus start is the count times
    // record_size; an empty map leaves start equal to end.
    const int a = static_cast<int>(array);
    node.arrays[a][0] = here();
    for (const auto& entry : map) {
      const std::uint32_t r = reserve(layout::record_size[a]);
      // Every property name was pooled by write_pool, so at finds each one.
      put_u16(r, pool_.at(entry.first));
      fill(r, entry.second);
    }
    node.arrays[a][1] = here();
  }

  // ---- trees -------------------------------------------------------------------------
  // A balanced tree over sorted items: the middle item at the root, halves below.
  struct TreeShape {
    std::vector<int> left, right, pre_order;
    int root = -1;
  };
  // With 5 items, the middle item 2 is the root; build(0,2) gives 1 with left child 0, and
  // build(3,5) gives 4 with left child 3, so pre_order is 2, 1, 0, 4, 3. With 0 items the root
  // stays -1. Searching this tree works only if the items come in order.
  static TreeShape balanced(int count) {
    TreeShape shape;
    shape.left.assign(count, -1);
    shape.right.assign(count, -1);
    std::function<int(int, int)> build = [&](int lo, int hi) -> int {
      if (lo >= hi) return -1;
      const int middle = lo + (hi - lo) / 2;
      shape.pre_order.push_back(middle);
      shape.left[middle] = build(lo, middle);
      shape.right[middle] = build(middle + 1, hi);
      return middle;
    };
    shape.root = build(0, count);
    return shape;
  }

  // Reserves the nodes of one tree in pre-order and returns their offsets by item.
  std::vector<std::uint32_t> place_tree(const TreeShape& shape, const std::function<std::uint32_t(int)>& node_size) {
    // Reserving in pre-order keeps each tree contiguous, with every parent before its children;
    // fill_node writes the contents later.
    std::vector<std::uint32_t> offsets(shape.left.size(), 0);
    for (int item : shape.pre_order) offsets[item] = reserve(node_size(item));
    return offsets;
  }

  void fill_node(std::uint32_t at, const NodeJob& job, const TreeShape& shape,
                 const std::vector<std::uint32_t>& offsets, int item) {
    // A missing child is stored as 0; offset 0 lies inside the header, so no node can sit there.
    put_u32(at + layout::node_left, shape.left[item] < 0 ? 0 : offsets[shape.left[item]]);
    put_u32(at + layout::node_right, shape.right[item] < 0 ? 0 : offsets[shape.right[item]]);
    put_u32(at + layout::node_name, pool_.at(*job.name));
    // Eight bytes per array, start then end, in the layout's array order.
    for (int a = 0; a < layout::array_count; ++a) {
      put_u32(at + layout::node_arrays + 8 * a, job.arrays[a][0]);
      put_u32(at + layout::node_arrays + 8 * a + 4, job.arrays[a][1]);
    }
  }

  void write_trees() {
    // Jobs are in model order: each form followed by its controls, then the kinds.
    std::vector<const NodeJob*> form_jobs;
    std::vector<std::vector<const NodeJob*>> control_jobs;
    std::vector<const NodeJob*> kind_jobs;
    // control_jobs.back() relies on collect_nodes putting each form's job before its controls.
    for (const auto& job : nodes_) {
      if (job.place.kind) {
        kind_jobs.push_back(&job);
      } else if (job.place.control) {
        control_jobs.back().push_back(&job);
      } else {
        form_jobs.push_back(&job);
        control_jobs.emplace_back();
      }
    }
    const TreeShape forms = balanced(static_cast<int>(form_jobs.size()));
    // A form node has room for its fixed part plus one auto entry per auto-control.
    const auto form_offsets = place_tree(forms, [&](int i) {
      return layout::form_auto_entries +
             layout::auto_entry_size * static_cast<std::uint32_t>(form_jobs[i]->place.form->auto_controls.size());
    });
    std::vector<std::uint32_t> control_roots(form_jobs.size(), 0);
    // All form nodes are reserved before any control tree, then each form's control tree follows
    // in form pre-order; a form with no controls keeps root 0.
    for (int f : forms.pre_order) {
      const auto& jobs = control_jobs[f];
      const TreeShape controls = balanced(static_cast<int>(jobs.size()));
      const auto offsets = place_tree(controls, [](int) { return layout::control_node_size; });
      for (size_t c = 0; c < jobs.size(); ++c) fill_node(offsets[c], *jobs[c], controls, offsets, static_cast<int>(c));
      if (controls.root >= 0) control_roots[f] = offsets[controls.root];
    }
    // Form nodes are filled only now, when every control root is known.
    for (size_t f = 0; f < form_jobs.size(); ++f) {
      const std::uint32_t at = form_offsets[f];
      fill_node(at, *form_jobs[f], forms, form_offsets, static_cast<int>(f));
      put_u32(at + layout::form_control_root, control_roots[f]);
      const auto& autos = form_jobs[f]->place.form->auto_controls;
      put_u32(at + layout::form_auto_count, static_cast<std::uint32_t>(autos.size()));
      for (size_t i = 0; i < autos.size(); ++i) {
        const std::uint32_t entry =
            at + layout::form_auto_entries + layout::auto_entry_size * static_cast<std::uint32_t>(i);
        put_u16(entry, pool_.at(autos[i].first));
        // Each auto entry holds two 16-bit pool offsets, control name then kind name.
        put_u16(entry + 2, pool_.at(autos[i].second));
      }
    }
    // check guarantees at least one form, so forms.root is a valid item here.
    form_root_ = form_offsets[forms.root];
    const TreeShape kinds = balanced(static_cast<int>(kind_jobs.size()));
    const auto kind_offsets = place_tree(kinds, [](int) { return layout::control_node_size; });
    for (size_t k = 0; k < kind_jobs.size(); ++k)
      fill_node(kind_offsets[k], *kind_jobs[k], kinds, kind_offsets, static_cast<int>(k));
    // With no kinds the root is -1 and the header gets 0.
    kind_root_ = kinds.root < 0 ? 0 : kind_offsets[kinds.root];
  }

  void write_header() {
    // Runs last because form_root_, kind_root_ and name_area_ are set only by the earlier steps.
    for (int i = 0; i < 4; ++i) put_u16(layout::magic_offset + 2 * i, layout::magic[i]);
    for (size_t i = 0; i < model_.version.size(); ++i)
      put_u16(layout::version_offset + 2 * static_cast<std::uint32_t>(i), model_.version[i]);
    for (size_t i = 0; i < model_.device.size(); ++i)
      put_u16(layout::device_offset + 2 * static_cast<std::uint32_t>(i), model_.device[i]);
    put_u32(layout::form_root_offset, form_root_);
    put_u32(layout::kind_root_offset, kind_root_);
    put_u32(layout::picture_count_offset, static_cast<std::uint32_t>(model_.pictures.size()));
    put_u32(layout::font_count_offset, static_cast<std::uint32_t>(model_.fonts.size()));
    put_u32(layout::name_area_offset, name_area_);
    // One width and height pair per design size, each stored as 32 bits.
    for (std::uint32_t i = 0; i < layout::design_size_count; ++i) {
      const std::uint32_t at = layout::design_sizes_offset + i * layout::design_size_bytes;
      put_u32(at, static_cast<std::uint32_t>(model_.design_sizes[i].width));
      put_u32(at + 4, static_cast<std::uint32_t>(model_.design_sizes[i].height));
    }
  }

  const SkinModel& model_;
  platform::ByteWriter bytes_;
  std::string error_;
  std::vector<NodeJob> nodes_;
  // Maps each text to its offset in the file; it serves both the de-duplication in write_pool and
  // the lookups that follow.
  std::map<WString, std::uint32_t> pool_;
  std::uint32_t name_area_ = 0, form_root_ = 0, kind_root_ = 0;
};

}  // namespace

// A fresh Writer per call, so no state carries over between skins.
WriteResult write_skin(const SkinModel& model) { return Writer(model).run(); }

}  // namespace cadenzo::skinc
