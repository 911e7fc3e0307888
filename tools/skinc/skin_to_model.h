#pragma once
// Reads a valid skin image back into a model, values as stored (unscaled).
#include "skin/skin_image.h"
#include "tools/skinc/skin_model.h"

namespace cadenzo::skinc {

SkinModel model_from_image(const SkinImage& image);

// One node's properties; a node's arrays are sorted and unique, so nothing is lost.
PropertySet node_properties(const SkinImage& image, std::uint32_t node);

// The nodes of a tree in pre-order (node, left subtree, right subtree).
std::vector<std::uint32_t> pre_order(const SkinImage& image, std::uint32_t root);

}  // namespace cadenzo::skinc
