#pragma once
// The readable skin source. A sketch:
//
//   # comments run to the end of the line
//   version "Cadenzo_1.1"
//   device ""                          # "P", "S", "PS" or empty for every device
//   design_size 240 320                # entries 0, 1, ... in order; "0 0" leaves one empty
//   picture buttons = "art/buttons"    # a bitmap beside the skin, without ".bmp"
//   font normal = "12 0 0 0 Tahoma"    # height bold italic underline face
//
//   look raised {                      # properties shared by whoever says "use raised"
//     Normal = picture buttons origin 0 0 min 4 4 max 20 20 end 24 24 stretch
//     TextColor = rgb(0, 0, 0)
//   }
//   kind Caption { Font = font normal }
//
//   form frmMain {
//     Size = 240, 268                  # two numbers: a point
//     Devices = "P"                    # text: a string (a language key)
//     StartPosition = 3                # one number: an integer
//     auto lblCaption Caption          # an auto-control of a kind
//     control btnSave { use raised  Position = 10, 20  Size = 60, 20  Text = "btnSave" }
//   }
//   form frmMain_VGA : frmMain {       # a variant: all of frmMain, then changes
//     Size = 480, 536
//     control btnSave { Position = 20, 40 }
//     remove control btnOther
//   }
//
// Each type of value has its own properties: `Normal = picture …`, `Normal = font …` and
// `Normal = rgb(…)` in one block give the name three values, and a later line replaces
// only the value of its own type. `use` copies a look type by type in the same way, and
// `remove NAME` drops the name in every type.
//
// Pictures default to the whole bitmap (origin 0 0, no borders, tiled), so the
// compiler reads each bitmap's size; a missing bitmap is an error.
#include <filesystem>
#include <string>

#include "tools/skinc/skin_model.h"

namespace cadenzo::skinc {

// Reads the source into `model`; bitmaps are looked for below `art_folder`. False with
// "FILE:LINE: what" in `error` on the first mistake.
bool parse_skin_source(const std::string& text, const std::string& file_name, const std::filesystem::path& art_folder,
                       SkinModel& model, std::string& error);

// Width and height from a BMP file's header; false when it is not one.
bool bitmap_size(const std::filesystem::path& file, std::int32_t& width, std::int32_t& height);

}  // namespace cadenzo::skinc
