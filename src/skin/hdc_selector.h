#pragma once
// A memory context with a bitmap selected into it for the length of one scope.
#include "platform/gfx/drawing_context.h"

namespace cadenzo {

class HDCSelector {
 public:
  // Ends the process when the bitmap cannot be selected; with no bitmap does nothing.
  HDCSelector(const platform::DrawingContext& reference, platform::BitmapPtr bitmap);
  ~HDCSelector();
  HDCSelector(const HDCSelector&) = delete;
  HDCSelector& operator=(const HDCSelector&) = delete;

  platform::DrawingContext& context() { return context_; }
  const platform::DrawingContext& context() const { return context_; }
  bool active() const { return static_cast<bool>(context_.bitmap()); }

 private:
  platform::DrawingContext context_;
};

// What every paint operation draws on.
struct Surface {
  platform::DrawingContext& dc;
};

}  // namespace cadenzo
