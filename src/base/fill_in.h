#pragma once
// Translated texts with places for what the code knows: "%1" and "%2" stand for the
// values, wherever a language puts them.
#include "base/wide_string.h"

namespace cadenzo {

WString fill_in(WString text, WStringView first, WStringView second = {});

}  // namespace cadenzo
