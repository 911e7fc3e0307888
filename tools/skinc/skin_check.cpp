/*
 * Loads a skin as a given device would and writes a plain-text report of what that device makes of
 * it. The device profile is installed first, then the skin is loaded through PropertiesImpl with
 * pictures skipped. The report covers the version check, scale, work area, the form chosen for
 * each family, references and bitmap files on disk. check_skin returns 2 at once for an invalid
 * skin, and otherwise 0 or 1 from all_good, which each failing step clears.
 */
#include "tools/skinc/skin_check.h"

#include <filesystem>
#include <set>

#include "base/host_path.h"
#include "platform/system/utf.h"
#include "skin/properties_impl.h"
#include "tools/skinc/skin_to_model.h"

namespace cadenzo::skinc {

namespace {

// Names that no other form name begins with: what code asks for.
std::vector<WString> form_families(const SkinImage& image) {
  std::set<WString> names;
  // The set is sorted, so a prefix comes before its extensions and comparing with the last family
  // is enough. For example, {"Main", "MainWide", "Options"} yields "Main" and "Options".
  for (auto node : pre_order(image, image.form_root())) names.insert(image.node_name(node));
  std::vector<WString> families;
  for (const auto& name : names) {
    if (families.empty() || name.rfind(families.back(), 0) != 0) families.push_back(name);
  }
  return families;
}

std::vector<std::string> missing_bitmaps(const SkinImage& image, const std::filesystem::path& folder, int scale) {
  std::vector<std::string> missing;
  for (const auto& name : image.picture_names()) {
    std::string relative = narrow(name);
    for (auto& c : relative) {
      if (c == '\\') c = '/';
    }
    const auto base = folder / relative;
    // When the scale is not 1, a prescaled NAME_xS.bmp stands in for NAME.bmp, but only the plain
    // name is reported. For example, icons\play at scale 2 is satisfied by icons/play_x2.bmp.
    const bool prescaled = scale != 1 && std::filesystem::exists(base.string() + "_x" + std::to_string(scale) + ".bmp");
    if (!prescaled && !std::filesystem::exists(base.string() + ".bmp")) missing.push_back(base.string() + ".bmp");
  }
  return missing;
}

}  // namespace

int check_skin(const CheckRequest& request, std::string& out) {
  platform::set_device_profile(request.device);
  const platform::Size screen{request.device.screen_width, request.device.screen_height};
  const WString path = from_host_path(std::filesystem::absolute(request.skin_path).string());
  PropertiesImpl skin(path, screen, {0, 0}, PropertiesImpl::Pictures::skip);
  out += "skin: " + request.skin_path + "\n";
  out += "device: " + std::string(platform::device_kind_name(request.device.kind)) + " " +
         std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at " +
         std::to_string(request.device.dpi) + " dpi\n";
  if (!skin.valid()) {
    out += skin.problem({}, {0, 0}) + "\n";
    return 2;
  }
  bool all_good = true;
  const bool passes = skin.check_version(request.version_tag, screen);
  all_good &= passes;
  out += "check_version(\"" + narrow(request.version_tag) + "\"): " + (passes ? "passes" : "fails") + "\n";
  // Each possible cause is tested on its own, so several may be listed.
  if (!passes) {
    if (!PropertiesImpl::suits_device(skin.image().device()))
      out += "  the skin's device string \"" + narrow(skin.image().device()) + "\" does not suit this device\n";
    if (!request.version_tag.empty() && skin.image().version() != request.version_tag) {
      out += "  the skin carries the tag \"" + narrow(skin.image().version()) + "\"\n";
    }
    if (!choose_scale(skin.image(), screen).fits) out += "  no design size fits the screen at scale 1 or 2\n";
  }
  out += "scale: " + std::to_string(skin.scale()) + "\n";
  out += "work area: " + std::to_string(skin.work_area().width) + "x" + std::to_string(skin.work_area().height) + "\n";
  const auto families = form_families(skin.image());
  for (const auto& family : families) {
    const std::uint32_t node = skin.find_form(family);
    // A node of 0 means no form of the family fits; the form log is then copied out, one indented
    // line per entry.
    if (node) {
      out += "form " + narrow(family) + ": " + narrow(skin.image().node_name(node)) + "\n";
    } else {
      all_good = false;
      out += "form " + narrow(family) + ": none fits; visited:\n";
      std::string log = narrow(skin.form_log());
      for (size_t start = 0; start < log.size();) {
        const size_t end = log.find('\n', start);
        out += "  " + log.substr(start, end - start) + "\n";
        // On the last line without '\n', find gives npos, substr takes the rest and start jumps to
        // the end.
        start = end == std::string::npos ? log.size() : end + 1;
      }
    }
  }
  all_good &= check_references(skin, families, request.required, out);
  const auto folder = std::filesystem::absolute(request.skin_path).parent_path();
  const auto missing = missing_bitmaps(skin.image(), folder, skin.scale());
  if (missing.empty()) {
    out += "bitmaps: all present\n";
  } else {
    all_good = false;
    out += "missing bitmaps:\n";
    for (const auto& file : missing) out += "  " + file + "\n";
  }
  return all_good ? 0 : 1;
}

}  // namespace cadenzo::skinc
