/*
 * Fills a panel's three time labels from a TimeSpan, the length being to minus from, each through
 * show_text so that unchanged text is not set again.
 */
#include "workflow/main_form/fragment_times.h"

#include "base/time_text.h"

namespace cadenzo {

FragmentTimes::FragmentTimes(ControlContainer& panel)
    : from_(panel.make<ControlLabel>(u"frmFrom", ControlMode::optional)),
      to_(panel.make<ControlLabel>(u"frmTo", ControlMode::optional)),
      length_(panel.make<ControlLabel>(u"frmLength", ControlMode::optional)) {}

void FragmentTimes::show(TimeSpan times) {
  show_text(from_, format_time(times.from));
  show_text(to_, format_time(times.to));
  // With a fragment from 12.0 to 15.5 seconds, the length shown is 3.5 seconds, formatted like the
  // borders.
  show_text(length_, format_time(times.to - times.from));
}

void show_text(ControlLabel& label, WStringView text) {
  if (label.text() != text) label.set_text(text);
}

}  // namespace cadenzo
