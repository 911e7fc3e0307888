#pragma once
// The application object: the module instance, the window class name every form and
// the scheduler's hidden window use, the application name, and the scheduler it owns.
#include <cstdint>
#include <memory>

#include "base/singleton.h"
#include "base/wide_string.h"
#include "scheduler/active_scheduler.h"

namespace cadenzo {

using InstanceHandle = std::uintptr_t;

class Application : public Singleton<Application> {
 public:
  Application(InstanceHandle instance_handle, WStringView application_name);
  virtual ~Application();

  static Application& instance() { return Singleton<Application>::instance(); }

  InstanceHandle instance_handle() const { return instance_handle_; }
  const WString& window_class_name() const { return window_class_name_; }
  const WString& application_name() const { return application_name_; }
  CActiveScheduler& scheduler() { return *scheduler_; }

 private:
  InstanceHandle instance_handle_;
  WString window_class_name_;
  WString application_name_;
  std::unique_ptr<CActiveScheduler> scheduler_;
};

inline constexpr WStringView window_class_prefix = u"PelmarkClass_";
inline constexpr WStringView empty_command_line_text = u"%CommandLineEmpty%";

}  // namespace cadenzo
