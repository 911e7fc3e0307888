#pragma once
// The JSON form of a skin: `dump` writes every part of a valid skin file, values as
// stored, forms and nodes in the pre-order of their trees; the same JSON read back is
// a model that builds the same file.
#include <string>

#include "skin/skin_image.h"
#include "tools/skinc/json.h"
#include "tools/skinc/skin_model.h"

namespace cadenzo::skinc {

std::string dump_json(const SkinImage& image);

// False with `error` set when the JSON is not a skin (a missing member, a wrong type,
// two forms of one name...).
bool model_from_json(const JsonValue& json, SkinModel& model, std::string& error);

}  // namespace cadenzo::skinc
