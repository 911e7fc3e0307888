#pragma once
// Shared set-up of the skin tests: a small model built in memory, and the compiled
// test skin with its art.
#include <string>

#include "base/wide_string.h"
#include "platform/system/device_profile.h"
#include "tools/skinc/skin_model.h"

namespace cadenzo::testing_support {

// Two forms (one with controls and auto-controls), two kinds, every kind of property.
skinc::SkinModel small_skin_model();

// The test skin as a device path, and its folder.
WString test_skin_path();
std::string test_skin_folder();

// Makes this process a device of that kind and screen.
void use_device(platform::DeviceKind kind, int width, int height, int dpi);

}  // namespace cadenzo::testing_support
