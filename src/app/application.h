#pragma once
// The application object: the module instance, the window class name every form and
// the scheduler's hidden window use, the application name, and the scheduler it owns.
// Also the single-instance hand-over: a second copy of the program gives its command
// line to the running one and ends.
#include <cstdint>
#include <memory>

#include "app/singleton.h"
#include "base/wide_string.h"
#include "platform/window/types.h"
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

  // True when another copy runs and has been handed the command line (or its dialog
  // was brought forward): the caller must end at once. Holds the start-up lock on
  // return when it could be taken.
  static bool show_running_instance_open_bracket(WStringView command_line, WStringView instance_name);
  // The visitor of the top-level windows: 1 to go on, 0 to stop.
  static int EnumProc(platform::WindowHandle window);
  // Releases the start-up lock if this process holds it; safe to call again.
  static void release_startup_lock();

 private:
  InstanceHandle instance_handle_;
  WString window_class_name_;
  WString application_name_;
  std::unique_ptr<CActiveScheduler> scheduler_;
};

inline constexpr WStringView window_class_prefix = u"PelmarkClass_";
inline constexpr WStringView empty_command_line_text = u"%CommandLineEmpty%";

}  // namespace cadenzo
