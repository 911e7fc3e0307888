#pragma once
// One shared object per key while anybody holds it: the bitmap and font caches. An
// entry goes when its last holder lets go. UI thread only.
#include <map>
#include <memory>

namespace cadenzo {

template <typename Key, typename T>
class SharedCache {
 public:
  // The live object for the key, or the one `make` builds (and the cache keeps).
  template <typename Make>
  std::shared_ptr<T> acquire(const Key& key, Make&& make) {
    if (auto it = entries_.find(key); it != entries_.end()) {
      if (auto alive = it->second.lock()) return alive;
    }
    std::shared_ptr<T> object = make();
    entries_[key] = object;
    return object;
  }

  // Called by an object's destructor: drops its spent entry.
  void forget(const Key& key) {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.expired()) entries_.erase(it);
  }

  std::size_t alive_count() const {
    std::size_t alive = 0;
    for (const auto& entry : entries_) alive += entry.second.expired() ? 0 : 1;
    return alive;
  }

 private:
  std::map<Key, std::weak_ptr<T>> entries_;
};

}  // namespace cadenzo
