/*
 * Builds the one Application: creating a second while the first lives is reported as fatal, and
 * the scheduler is made last and destroyed first.
 */
#include "scheduler/application.h"

#include <memory>

#include "base/fatal.h"

namespace cadenzo {

namespace {

Application* application_instance = nullptr;

}  // namespace

Application::Application(InstanceHandle instance_handle, WStringView application_name) {
  if (application_instance) report_fatal(u"Application::Application", u"instance != 0");
  register_singleton(this);
  instance_handle_ = instance_handle;
  window_class_name_ = WString(window_class_prefix) + WString(application_name);
  application_name_ = application_name;
  application_instance = this;
  // Made after the class name is set, because the scheduler's hidden window is named from it.
  scheduler_ = std::make_unique<CActiveScheduler>(window_class_name_);
}

Application::~Application() {
  scheduler_.reset();
  application_instance = nullptr;
}

}  // namespace cadenzo
