#pragma once
// The language submenu: a form's controller adds it to a menu being filled
// (on_fill_menu) and hands the commands it brings ("Language#<name>") to
// switch_language, which loads the language at once: every open form reads its texts
// again. UI thread only.
#include "skin/menu_model.h"

namespace cadenzo {

class Properties;

// Appends the submenu "Language" (titled by the language key "Language") with one
// entry per language file beside the program, the current one checked; appends
// nothing when there are fewer than two.
void fill_language_menu(const Properties& properties, MenuItem& menu);

}  // namespace cadenzo
