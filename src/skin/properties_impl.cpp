/*
 * Loads a skin file into memory and answers node lookups on it. The constructor reads the file,
 * checks it as a skin image and picks a scale for the screen. Unless told to skip, it then loads
 * the bitmaps and fonts the skin names, from the skin file's folder. check_version and problem
 * apply the same checks in the same order: one answers yes or no, the other gives the first
 * failing reason. find_form chooses among form nodes that share a name prefix by size and device,
 * and the form, control and kind lookups each keep a one-entry cache of the last name found.
 */
#include "skin/properties_impl.h"

#include "base/capabilities.h"
#include "base/device_quirks.h"
#include "base/file_stream.h"
#include "base/log.h"
#include "base/text_sink.h"
#include "platform/system/utf.h"

namespace cadenzo {

namespace {

// On failure this returns an empty byte vector with problem set. A file read only in part returns
// what arrived, with short_read set, and is then judged like any other file.
std::vector<std::uint8_t> read_whole_file(WStringView path, bool& short_read, std::string& problem) {
  FileStream stream(path, FileStream::read_mode);
  short_read = false;
  if (!stream.is_open()) {
    problem = "cannot open the file";
    return {};
  }
  const std::uint64_t size = stream.size();
  // Files above max_skin_bytes are refused before any buffer is allocated.
  if (size > PropertiesImpl::max_skin_bytes) {
    problem = "larger than 256 MB (" + std::to_string(size) + " bytes): not a skin";
    return {};
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  const std::uint32_t got = stream.read(bytes.data(), static_cast<std::uint32_t>(size));
  if (got < size) {
    short_read = true;
    bytes.resize(got);  // what arrived is checked like any file; the rest does not exist
  }
  return bytes;
}

// The folder of the skin file with "\" and the name; just the name without a folder.
WString beside(WStringView skin_path, WStringView name) {
  // Example: skins\a.skn and b.bmp give skins\b.bmp. Either slash counts as a separator, but the
  // joined path always uses a backslash.
  const size_t cut = skin_path.find_last_of(u"\\/");
  if (cut == WStringView::npos) return WString(name);
  return WString(skin_path.substr(0, cut)) + u"\\" + WString(name);
}

}  // namespace

PropertiesImpl::PropertiesImpl(WStringView skin_path, platform::Size screen, platform::Size work_area,
                               Pictures pictures)
    : path_(skin_path), screen_(screen), work_area_(work_area) {
  get_log() << "sizeof(IntegerNode)=" << 8 << "\n"
            << "IntegerNode::Size=" << 8 << "\n"
            << "sizeof(PointNode)=" << 6 << "\n"
            << "PointNode::Size=" << 6 << "\n"
            << "sizeof(ColorNode)=" << 6 << "\n"
            << "ColorNode::Size=" << 6 << "\n"
            << "sizeof(StringNode)=" << 4 << "\n"
            << "StringNode::Size=" << 4 << "\n"
            << "sizeof(PictureNode)=" << 20 << "\n"
            << "PictureNode::Size=" << 20 << "\n";
  // A 0x0 work area means none was given, so one is computed from the screen, the device type and
  // the DPI.
  if (work_area_.width == 0 && work_area_.height == 0) {
    work_area_ = compute_work_area(static_capability_is_smartphone(), screen_, screen_info().dpi);
  }
  bool short_read = false;
  image_ = SkinImage(read_whole_file(path_, short_read, load_problem_));
  if (short_read) get_log() << "Error: skin [" << path_ << "] failed to load\n";
  // An invalid image stops here, before a scale is chosen or any picture or font is loaded. The
  // log shows the read problem if there was one, otherwise the image's own.
  if (!image_.valid()) {
    get_log() << "ERROR: PropertiesImpl::PropertiesImpl skin [" << path_ << "] "
              << platform::utf8_to_utf16(load_problem_.empty() ? "is not a valid skin: " + image_.problem()
                                                               : load_problem_)
              << "\n";
    return;
  }
  scale_ = choose_scale(image_, screen_).scale;
  // Pictures::skip loads neither bitmaps nor fonts.
  if (pictures == Pictures::skip) return;
  for (const auto& name : image_.picture_names()) {
    Picture picture(BitmapRep::acquire(beside(path_, name), scale_));
    const bool loaded = !picture.empty();
    pictures_.push_back(std::move(picture));
    if (!loaded) {
      get_log() << "PropertiesImpl::PropertiesImpl picture failed to load {" << name << "}\n";
      // One bitmap that fails to load replaces the image with an empty one and stops, so no fonts
      // are loaded. Pictures already loaded stay in the list.
      image_ = SkinImage();
      return;
    }
  }
  for (const auto& description : image_.font_descriptions()) {
    // Fonts are loaded only after every picture has loaded.
    fonts_.emplace_back(FontRep::acquire(parse_font_description(description), scale_));
  }
}

bool PropertiesImpl::suits_device(WStringView devices) {
  if (devices.empty()) return true;
  // A non-empty device list must contain S on a smartphone and P otherwise; an empty list suits
  // both.
  return devices.find(static_capability_is_smartphone() ? u'S' : u'P') != WStringView::npos;
}

bool PropertiesImpl::check_version(WStringView expected_tag, platform::Size screen) const {
  if (!valid() || !suits_device(image_.device())) return false;
  if (!expected_tag.empty() && image_.version() != expected_tag) return false;
  // A 0x0 screen skips the fit test.
  return (screen.width == 0 && screen.height == 0) || choose_scale(image_, screen).fits;
}

std::string PropertiesImpl::problem(WStringView expected_tag, platform::Size screen) const {
  // Reasons are checked in check_version's order. An empty string means every check passed.
  if (!load_problem_.empty()) return load_problem_;
  if (!valid()) return "not a valid skin: " + image_.problem();
  if (!suits_device(image_.device()))
    return "made for devices \"" + platform::utf16_to_utf8(image_.device()) + "\" only";
  if (!expected_tag.empty() && image_.version() != expected_tag)
    return "version tag \"" + platform::utf16_to_utf8(image_.version()) + "\", expected \"" +
           platform::utf16_to_utf8(expected_tag) + "\"";
  if ((screen.width != 0 || screen.height != 0) && !choose_scale(image_, screen).fits)
    return "no design fits the screen " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
  return {};
}

std::uint32_t PropertiesImpl::find_form(WStringView name) {
  if (form_cached_ && name == form_cache_name_) return form_cache_node_;
  form_cached_ = false;
  form_cache_name_.clear();
  form_cache_node_ = 0;
  // Every new form search also forgets the control cache, because a cached control is only valid
  // for the form it was found in.
  control_cache_name_.clear();
  control_cache_node_ = 0;
  if (name.empty() || !valid()) return 0;
  form_log_.clear();
  platform::Size best{0, 0};
  std::uint32_t chosen = 0;
  // Pre-order over the whole tree: every node whose name begins with the wanted one
  // is a candidate, the exact name included.
  std::vector<std::uint32_t> stack{image_.form_root()};
  while (!stack.empty()) {
    const std::uint32_t node = stack.back();
    stack.pop_back();
    // Right is pushed before left, so the left subtree is popped first.
    if (image_.right(node)) stack.push_back(image_.right(node));
    if (image_.left(node)) stack.push_back(image_.left(node));
    const WString node_name = image_.node_name(node);
    // Nodes whose names don't start with the wanted name are logged with a leading minus.
    // Candidates are logged with a plus, their size and their devices.
    if (!image_.name_starts_with(image_.name_offset(node), name)) {
      form_log_ += u"-" + node_name + u"\n";
      continue;
    }
    platform::Size size{0, 0};
    if (auto r = image_.find_record(node, skin_layout::Array::points, u"Size")) {
      const SkinPoint p = image_.point_value(r);
      size = {p.x * scale_, p.y * scale_};
    }
    WString devices;
    if (auto r = image_.find_record(node, skin_layout::Array::strings, u"Devices")) devices = image_.string_value(r);
    std::int32_t fullscreen = 0;
    if (auto r = image_.find_record(node, skin_layout::Array::integers, u"Fullscreen"))
      fullscreen = image_.integer_value(r);
    form_log_ += u"+" + node_name + u" Size=" + render_int64(size.width) + u" " + render_int64(size.height) +
                 u" Devices=" + devices;
    // Forms marked Fullscreen must fit the whole screen; others must fit the work area.
    const platform::Size area = fullscreen != 0 ? screen_ : work_area_;
    if (suits_device(devices)) {
      form_log_ += u" good_for_device";
      // Among fitting forms, the widest wins, then the tallest, and an equal size found later in
      // the walk replaces the earlier one. Example: in a 240x320 work area, a 240x320 form beats a
      // 200x400 one, which doesn't fit, and a 176x220 one, which is narrower.
      if (size.width <= area.width && size.height <= area.height &&
          (size.width > best.width || (size.width == best.width && size.height >= best.height))) {
        chosen = node;
        best = size;
      }
    }
    form_log_ += u"\n";
  }
  // Only a found form is cached, so a name that fails is searched again on each call.
  if (chosen) {
    form_cached_ = true;
    form_cache_name_ = name;
    form_cache_node_ = chosen;
  }
  return chosen;
}

std::uint32_t PropertiesImpl::find_control_in(std::uint32_t form, WStringView control) {
  // The cache is keyed by control name only, not by form. find_form clearing it on a form change
  // is what keeps a hit correct.
  if (control_cache_node_ && control == control_cache_name_) return control_cache_node_;
  control_cache_name_.clear();
  control_cache_node_ = image_.find_node(image_.control_root(form), control);
  if (control_cache_node_) control_cache_name_ = control;
  return control_cache_node_;
}

std::uint32_t PropertiesImpl::find_kind(WStringView kind) {
  if (kind_cache_node_ && kind == kind_cache_name_) return kind_cache_node_;
  kind_cache_name_.clear();
  // find_form never clears the kind cache, since kinds are looked up from their own root rather
  // than inside a form.
  kind_cache_node_ = valid() ? image_.find_node(image_.kind_root(), kind) : 0;
  if (kind_cache_node_) kind_cache_name_ = kind;
  return kind_cache_node_;
}

}  // namespace cadenzo
