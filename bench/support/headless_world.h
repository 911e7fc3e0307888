#pragma once
// What a UI thread needs to run forms in a benchmark, made on that thread: a Pocket PC
// with soft keys at 480x640 (skins at scale 2) on the headless screen, the controls
// layer, the Application with its scheduler, and the skin at `skin_path`.
#include <memory>

#include "base/device_quirks.h"
#include "base/host_path.h"
#include "controls/install_controls.h"
#include "platform/backend/headless/screen/headless_display.h"
#include "platform/shell/device_shell.h"
#include "scheduler/application.h"
#include "skin/properties.h"

namespace cadenzo::bench {

struct HeadlessWorld {
  explicit HeadlessWorld(const char* skin_path) {
    platform::set_device_profile(platform::default_profile(platform::DeviceKind::pocket_pc_soft_keys));
    shell = std::make_unique<platform::DeviceShell>(display);
    display.attach(shell.get());
    install_controls();
    application = std::make_unique<Application>(1, u"Cadenzo");
    const ScreenInfo screen = screen_info();
    skin = std::make_unique<Properties>(from_host_path(skin_path), platform::Size{screen.width, screen.height},
                                        platform::Size{0, 0});
  }
  // Whatever the benchmark made of forms must be gone first.
  ~HeadlessWorld() {
    skin.reset();
    application.reset();
    display.attach(nullptr);
  }

  platform::HeadlessDisplay display;
  std::unique_ptr<platform::DeviceShell> shell;
  std::unique_ptr<Application> application;
  std::unique_ptr<Properties> skin;
};

}  // namespace cadenzo::bench
