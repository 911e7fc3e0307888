#pragma once
// The fragment's borders as a panel shows them: "frmFrom", "frmTo" and "frmLength",
// each a time as people read it. A skin may leave any of them out; then it is not
// shown. UI thread only.
#include "audio/core/sample_span.h"
#include "controls/control_label.h"
#include "skin/control_container.h"

namespace cadenzo {

class FragmentTimes {
 public:
  explicit FragmentTimes(ControlContainer& panel);
  void show(TimeSpan times);

 private:
  ControlLabel& from_;
  ControlLabel& to_;
  ControlLabel& length_;
};

// Sets the label's text only when it changes: a time shown ten times a second would
// otherwise repaint unchanged text.
void show_text(ControlLabel& label, WStringView text);

}  // namespace cadenzo
