#pragma once
// The menu-bar template ids live bars use: the shell wants a template of its own for
// every bar at the same time, so each kind of bar draws its id from a pool of five and
// gives it back when its form goes. An empty pool ends the process. Process-wide;
// UI thread only (unguarded).
#include <vector>

namespace cadenzo {

class ToolbarIdPool {
 public:
  template <typename Ids>
  explicit ToolbarIdPool(const Ids& ids) : ids_(ids.begin(), ids.end()) {}

  // The last id of the pool; ends the process when none is left.
  int take();
  void give_back(int id);
  std::size_t available() const { return ids_.size(); }

 private:
  std::vector<int> ids_;
};

ToolbarIdPool& classic_toolbar_ids();
ToolbarIdPool& soft_key_toolbar_ids();

}  // namespace cadenzo
