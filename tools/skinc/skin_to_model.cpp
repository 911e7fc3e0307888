/*
 * Rebuilds a SkinModel from a loaded image, the reverse of writing one. model_from_image copies
 * the header values and lists, then walks the form, control and kind trees in pre-order and reads
 * each node's records with node_properties.
 */
#include "tools/skinc/skin_to_model.h"

namespace cadenzo::skinc {

namespace layout = skin_layout;

// Each record array fills the map of its own type; a font record holds its index in the font list
// as an integer value, cast back to unsigned here.
PropertySet node_properties(const SkinImage& image, std::uint32_t node) {
  PropertySet set;
  for (auto r : image.records(node, layout::Array::integers))
    set.integers[image.record_name(r)] = image.integer_value(r);
  for (auto r : image.records(node, layout::Array::points)) set.points[image.record_name(r)] = image.point_value(r);
  for (auto r : image.records(node, layout::Array::strings)) set.strings[image.record_name(r)] = image.string_value(r);
  for (auto r : image.records(node, layout::Array::colors)) set.colors[image.record_name(r)] = image.color_value(r);
  for (auto r : image.records(node, layout::Array::pictures))
    set.pictures[image.record_name(r)] = image.picture_value(r);
  for (auto r : image.records(node, layout::Array::fonts)) {
    set.fonts[image.record_name(r)] = static_cast<std::uint32_t>(image.integer_value(r));
  }
  return set;
}

// Node 0 means no node, so a zero root gives an empty list. Right is pushed before left so left is
// popped first: for A with left B and right C the order is A, B, C, with all of B's subtree before
// C.
std::vector<std::uint32_t> pre_order(const SkinImage& image, std::uint32_t root) {
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    const std::uint32_t node = stack.back();
    stack.pop_back();
    order.push_back(node);
    if (image.right(node)) stack.push_back(image.right(node));
    if (image.left(node)) stack.push_back(image.left(node));
  }
  return order;
}

SkinModel model_from_image(const SkinImage& image) {
  SkinModel model;
  model.version = image.version();
  model.device = image.device();
  for (std::uint32_t i = 0; i < layout::design_size_count; ++i) model.design_sizes[i] = image.design_size(i);
  model.pictures = image.picture_names();
  model.fonts = image.font_descriptions();
  for (auto form_node : pre_order(image, image.form_root())) {
    SkinFormModel form;
    form.name = image.node_name(form_node);
    form.properties = node_properties(image, form_node);
    for (auto control_node : pre_order(image, image.control_root(form_node))) {
      SkinNodeModel control{image.node_name(control_node), node_properties(image, control_node)};
      // Keyed by name: of two controls of one name, the one later in pre-order stays.
      form.controls[control.name] = std::move(control);
    }
    for (std::uint32_t i = 0; i < image.auto_control_count(form_node); ++i) {
      const auto entry = image.auto_control(form_node, i);
      form.auto_controls.emplace_back(entry.control, entry.kind);
    }
    // The multimap keeps every form even when two share a name.
    model.forms.emplace(form.name, std::move(form));
  }
  for (auto kind_node : pre_order(image, image.kind_root())) {
    SkinNodeModel kind{image.node_name(kind_node), node_properties(image, kind_node)};
    model.kinds[kind.name] = std::move(kind);
  }
  return model;
}

}  // namespace cadenzo::skinc
