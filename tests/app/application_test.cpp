/*
 * Tests the process-wide Application and the Singleton base it rests on: one live instance at a
 * time, its handle and names, and the scheduler's hidden window. Also tested here are start-up
 * pieces around it: the running-instance check when the runtime folder belongs to another user,
 * device capabilities that are fixed at their first query, and the Stopwatch across a tick-count
 * wrap. The capability cases run in child processes because each answer is kept for the life of a
 * process.
 */
#include "scheduler/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "app/running_instance.h"
#include "app/stopwatch.h"
#include "base/capabilities.h"
#include "platform/system/clock.h"
#include "platform/system/device_profile.h"
#include "platform/system/host_folders.h"
#include "platform/window/window.h"
#include "support/fatal_check.h"

namespace cadenzo {
namespace {

// Handle 7 and the name come back unchanged, and both window class names are built from the
// application name. The scheduler's hidden window uses its class name as its caption too, and it
// stays invisible.
TEST(Application, HoldsItsNamesAndTheSchedulerWithItsHiddenWindow) {
  Application application(7, u"Cadenzo");
  EXPECT_EQ(&Application::instance(), &application);
  EXPECT_EQ(application.instance_handle(), 7u);
  EXPECT_EQ(application.window_class_name(), u"PelmarkClass_Cadenzo");
  EXPECT_EQ(application.application_name(), u"Cadenzo");
  const auto hidden = application.scheduler().window();
  EXPECT_EQ(platform::window_class_name(hidden), u"CActivePelmarkClass_Cadenzo");
  EXPECT_EQ(platform::window_caption(hidden), u"CActivePelmarkClass_Cadenzo");
  EXPECT_FALSE(platform::is_window_visible(hidden));
}

// The second constructor runs while the first object still lives, so the one-instance check must
// fire. The two texts name the failed condition and the function that reports it.
TEST(Application, ASecondOneIsABrokenInvariant) {
  EXPECT_FATAL(
      {
        Application first(1, u"Cadenzo");
        Application second(1, u"Cadenzo");
      },
      "instance != 0", "Application::Application");
}

// Leaving the block destroys the first object, which frees the slot for the next one.
TEST(Application, OneAfterTheOtherIsFine) {
  { Application first(1, u"Cadenzo"); }
  Application second(1, u"Cadenzo");
  EXPECT_EQ(&Application::instance(), &second);
}

// A bare Singleton that registers itself in its constructor, so two live ones trip the same check
// that two Applications do.
class Lonely : public Singleton<Lonely> {
 public:
  Lonely() { register_singleton(this); }
};

TEST(Application, ARefusedRuntimeFolderIsReportedNotPassedOverQuietly) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  const auto folder = platform::runtime_folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The folder now belongs to another user id. The instance check must still answer alone and must
  // warn on stderr rather than go on silently.
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunningInstance::show_running_instance_open_bracket(u"", u"Cadenzo"), InstanceCheck::alone);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("warning: the runtime folder " + folder.string()), std::string::npos) << err;
  // The lock is released as after every alone answer in these tests, then the folder is removed
  // for later tests.
  RunningInstance::release_startup_lock();
  std::filesystem::remove_all(folder);
}

TEST(Singleton, ASecondRegistrationIsReported) {
  EXPECT_FATAL(
      {
        Lonely a;
        Lonely b;
      },
      "Singleton is already instantiated", "Singleton::Singleton\\(\\)");
}

TEST(Capabilities, SmartphoneByItsPlatformTextSoftKeysAlsoFromVersionFive) {
  // Each query is answered once per process, so every case runs in a process of its own.
  struct Case {
    platform::DeviceKind kind;
    std::u16string platform_type;
    int os_major;
    bool smartphone, soft_keys;
  };
  const Case cases[] = {
      {platform::DeviceKind::smartphone, u"SmartPhone", 5, true, true},
      {platform::DeviceKind::pocket_pc, u"PocketPC", 4, false, false},
      {platform::DeviceKind::pocket_pc_soft_keys, u"PocketPC", 5, false, true},
      {platform::DeviceKind::smartphone, u"SMARTPHONE", 4, true, true},
  };
  for (const auto& c : cases) {
    // The block runs in a child process and reports through its exit code. It exits 0 only when
    // both answers match the case and stay the same after the profile changes; otherwise it exits
    // 1.
    EXPECT_EXIT(
        {
          auto profile = platform::default_profile(c.kind);
          profile.platform_type = c.platform_type;
          profile.os_major_version = c.os_major;
          platform::set_device_profile(profile);
          const bool smartphone = static_capability_is_smartphone();
          const bool soft_keys = static_capability_has_soft_keys();
          // Later changes do not move the answers.
          platform::set_device_profile(platform::default_profile(platform::DeviceKind::pocket_pc));
          const bool same =
              static_capability_is_smartphone() == smartphone && static_capability_has_soft_keys() == soft_keys;
          std::exit((smartphone == c.smartphone && soft_keys == c.soft_keys && same) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(Stopwatch, LapsInSecondsWithMillisecondResolution) {
  platform::shift_tick_count_to(0xFFFFFFFFu - 5);  // across the wrap too
  Stopwatch watch;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double first = watch.lap();
  EXPECT_GE(first, 0.030);
  EXPECT_LT(first, 5.0);
  // The lap must be a whole number of milliseconds: 0.030 s times 1000 gives exactly 30, and 30
  // rounds to itself.
  EXPECT_DOUBLE_EQ(first * 1000, std::round(first * 1000));
  EXPECT_LT(watch.lap(), first) << "the lap restarts from the new reading";
}

}  // namespace
}  // namespace cadenzo
