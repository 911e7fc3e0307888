#pragma once
// Looks into the next popup menu while it is open (its own message loop runs the
// probe), then dismisses it or chooses an entry. UI thread; for tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/popup_menu_view.h"

namespace cadenzo::testing_forms {

struct SeenEntry {
  std::u16string text;
  bool enabled = false;
  bool checked = false;
};

class PopupProbe {
 public:
  // `choose`: the caption of the entry to tap; empty dismisses the menu.
  explicit PopupProbe(std::u16string choose = {});
  ~PopupProbe();
  PopupProbe(const PopupProbe&) = delete;
  PopupProbe& operator=(const PopupProbe&) = delete;

  // The entries of the popup, once it has been seen (separators left out).
  const std::vector<SeenEntry>& entries() const { return entries_; }
  bool seen() const { return seen_; }
  // The enabled entries' captions, in order.
  std::vector<std::u16string> enabled_entries() const;

 private:
  void look();

  std::u16string choose_;
  platform::WindowHandle window_;
  std::vector<SeenEntry> entries_;
  bool seen_ = false;
  int tries_ = 0;
};

}  // namespace cadenzo::testing_forms
