#pragma once
// The JSON form of a skin: `dump` writes every part of a valid skin file, values as
// stored, forms and nodes in the pre-order of their trees; the same JSON read back is
// a model that builds the same file. Texts are UTF-8: a name holding a lone UTF-16
// surrogate (which no text format can carry) comes back as U+FFFD.
#include <string>
#include <string_view>

#include "skin/skin_image.h"
#include "tools/skinc/skin_model.h"

namespace cadenzo::skinc {

std::string dump_json(const SkinImage& image);

// False with `error` set when the text is not JSON (with its place) or not a skin (a
// missing member, a wrong type, a number out of range...).
bool model_from_json(std::string_view text, SkinModel& model, std::string& error);

}  // namespace cadenzo::skinc
