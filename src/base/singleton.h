#pragma once
// The one object of a class, registered in a process-wide pointer that instance()
// returns. The derived constructor registers itself; a second registration while the
// first object lives is a broken invariant and ends the process.
#include "base/fatal.h"

namespace cadenzo {

template <typename Derived>
class Singleton {
 public:
  static Derived& instance() { return *pointer_; }
  static bool exists() { return pointer_ != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() {
    if (pointer_ == this) pointer_ = nullptr;
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  void register_singleton(Derived* self) {
    if (pointer_) report_fatal(u"Singleton::Singleton()", u"Singleton is already instantiated");
    pointer_ = self;
  }

 private:
  static inline Derived* pointer_ = nullptr;
};

}  // namespace cadenzo
