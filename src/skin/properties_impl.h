#pragma once
// A loaded skin file: the checked image, the scale chosen for the screen, the work
// area, the skin's pictures and fonts loaded at that scale, and the searches by name
// with their single-entry caches.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/types.h"
#include "skin/font.h"
#include "skin/picture.h"
#include "skin/screen_fit.h"
#include "skin/skin_image.h"

namespace cadenzo {

class PropertiesImpl {
 public:
  enum class Pictures { load, skip };
  // Never fails outright: a file that cannot be read or checked leaves it invalid. Tools
  // that only look at the structure may skip loading the pictures.
  PropertiesImpl(WStringView skin_path, platform::Size screen, platform::Size work_area,
                 Pictures pictures = Pictures::load);

  bool valid() const { return image_.valid(); }
  // Valid, suits this device, carries the tag (when one is asked for) and has a design
  // that fits the screen (unless the screen is (0, 0)). Changes nothing.
  bool check_version(WStringView expected_tag, platform::Size screen) const;
  // Why check_version fails (empty when it passes): the file cannot be opened or is too
  // large, the checker's reason, the device, the tag or the screen. For a skin's author.
  std::string problem(WStringView expected_tag, platform::Size screen) const;

  // Larger files are not read: no skin comes near it.
  static constexpr std::uint64_t max_skin_bytes = 256ull * 1024 * 1024;

  const WString& path() const { return path_; }
  const SkinImage& image() const { return image_; }
  int scale() const { return scale_; }
  platform::Size screen() const { return screen_; }
  platform::Size work_area() const { return work_area_; }
  const std::vector<Picture>& pictures() const { return pictures_; }
  const std::vector<Font>& fonts() const { return fonts_; }

  // The form node chosen for the name (the largest that suits the device and fits),
  // or 0; every node visited is written to the form log.
  std::uint32_t find_form(WStringView name);
  const WString& form_log() const { return form_log_; }
  // A control of the form last found; 0 when absent.
  std::uint32_t find_control_in(std::uint32_t form, WStringView control);
  std::uint32_t find_kind(WStringView kind);

  // Whether a device string ("P", "S", empty for all) suits this device.
  static bool suits_device(WStringView devices);

 private:
  WString path_;
  std::string load_problem_;  // the file could not be read; empty when it was
  SkinImage image_;
  platform::Size screen_;
  platform::Size work_area_;
  int scale_ = 1;
  std::vector<Picture> pictures_;
  std::vector<Font> fonts_;

  WString form_cache_name_;
  std::uint32_t form_cache_node_ = 0;
  bool form_cached_ = false;
  WString form_log_;
  WString control_cache_name_;
  std::uint32_t control_cache_node_ = 0;
  WString kind_cache_name_;
  std::uint32_t kind_cache_node_ = 0;
};

}  // namespace cadenzo
