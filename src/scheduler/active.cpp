/*
 * Gives each active object a process-wide rising id and ends the process if one dies while still
 * active.
 */
#include "scheduler/active.h"

#include "base/fatal.h"
#include "base/text_sink.h"

namespace cadenzo {

namespace {
std::atomic<std::int32_t> next_id{1};
}  // namespace

CActive::CActive() : id_(next_id.fetch_add(1)) {}

CActive::~CActive() {
  if (active_) report_fatal(u"CActive::~CActive()", u"Active object " + render_int64(id_) + u" is already active");
}

}  // namespace cadenzo
