/*
 * Answers every skin read made by forms and controls. A lookup names a form (or, with an empty
 * form name, a kind) and a control, and PropertiesImpl resolves them to nodes. The node's record
 * in one typed array gives the value, or the caller's default when the record is absent. Sizes and
 * positions are multiplied by the skin scale, strings pass through the language table, and
 * pictures and fonts come from lists the impl loaded with the skin. A missing skin, form, control
 * or kind goes to a report method that ends the process, so the lookups return 0 only for an empty
 * form and control pair. Reloading the skin or the language refreshes the forms that read through
 * this object.
 */
#include "skin/properties.h"

#include <array>

#include "base/fatal.h"
#include "base/text_sink.h"
#include "skin/registered_forms.h"

namespace cadenzo {

namespace layout = skin_layout;

namespace {

struct CursorName {
  WStringView name;
  platform::CursorShape shape;
};

// Stored cursor names are compared exactly against this table. A name that is not listed falls
// back to the caller's default.
constexpr std::array<CursorName, 12> cursor_names{{
    {u"ARROW", platform::CursorShape::arrow},
    {u"HAND", platform::CursorShape::hand},
    {u"IBEAM", platform::CursorShape::text},
    {u"SIZENESW", platform::CursorShape::size_nesw},
    {u"SIZENS", platform::CursorShape::size_ns},
    {u"SIZENWSE", platform::CursorShape::size_nwse},
    {u"SIZEWE", platform::CursorShape::size_we},
    {u"SIZEALL", platform::CursorShape::size_all},
    {u"WAIT", platform::CursorShape::wait},
    {u"NO", platform::CursorShape::no},
    {u"HELP", platform::CursorShape::help},
    {u"APPSTARTING", platform::CursorShape::app_starting},
}};

}  // namespace

Properties::Properties(WStringView skin_path, platform::Size screen, platform::Size work_area)
    : impl_(std::make_unique<PropertiesImpl>(skin_path, screen, work_area)) {}

Properties::~Properties() = default;

void Properties::reload_skin(WStringView skin_path, platform::Size screen, platform::Size work_area) {
  // The new skin is built in full before it replaces the old one. The forms refresh only after the
  // swap, so they read from the new skin.
  auto fresh = std::make_unique<PropertiesImpl>(skin_path, screen, work_area);
  impl_ = std::move(fresh);
  refresh_forms_of(this);
}

bool Properties::load_language(WStringView path) {
  KeyValueTable table;
  // A table that fails to load leaves the current language and its path unchanged, and nothing is
  // refreshed.
  if (!table.load(path)) return false;
  language_ = std::move(table);
  language_path_ = path;
  refresh_forms_of(this);
  return true;
}

WString Properties::translate(WStringView key, WStringView fallback) const {
  const WString* text = language_.find(key);
  // A missing key gives a copy of the fallback text.
  return text ? *text : WString(fallback);
}

std::optional<WString> Properties::find_translation(WStringView key) const {
  const WString* text = language_.find(key);
  if (!text) return std::nullopt;
  return *text;
}

void Properties::report_no_skin() const {
  report_fatal(u"report_no_skin", u"Skin file {" + impl_->path() + u"} was invalid, but no check_version performed");
}

void Properties::report_no_form(WStringView form) const {
  const auto area = impl_->work_area();
  report_fatal(u"report_no_form", u"Skin file {" + impl_->path() + u"} has no form {" + WString(form) +
                                      u"} for workarea_size=" + render_int64(area.width) + u" " +
                                      render_int64(area.height) + u". list of all forms:\n" + impl_->form_log());
}

void Properties::report_no_kind(WStringView kind) const {
  report_fatal(u"report_no_form", u"Skin file {" + impl_->path() + u"} has no kind {" + WString(kind) + u"}");
}

void Properties::report_no_control(WStringView form, WStringView control) const {
  report_fatal(u"report_no_control", u"Skin file {" + impl_->path() + u"} form {" + WString(form) +
                                         u"} has no control {" + WString(control) + u"}");
}

std::uint32_t Properties::find_form(WStringView form) {
  if (!impl_->valid()) report_no_skin();
  const std::uint32_t node = impl_->find_form(form);
  // report_no_form does not return, so a zero node never reaches the caller.
  if (!node) report_no_form(form);
  return node;
}

std::uint32_t Properties::find_control(WStringView form, WStringView control) {
  if (!impl_->valid()) report_no_skin();
  // An empty form name turns the control name into a kind lookup. If the control name is empty
  // too, the result is 0 with no report.
  if (form.empty()) {
    if (control.empty()) return 0;
    const std::uint32_t kind = impl_->find_kind(control);
    if (!kind) report_no_kind(control);
    return kind;
  }
  // A form that is not found is reported as a missing control in that form, not as a missing form.
  const std::uint32_t form_node = impl_->find_form(form);
  // find_form runs before find_control_in on every call. When the form changes, find_form clears
  // the impl's control cache, which is keyed by control name only, so a cached control always
  // belongs to this form.
  const std::uint32_t node = form_node ? impl_->find_control_in(form_node, control) : 0;
  if (!node) report_no_control(form, control);
  return node;
}

bool Properties::has_control(WStringView form, WStringView control) {
  // Unlike find_control, every failure here is simply false, and an empty form or control name
  // never matches.
  if (!impl_->valid() || form.empty() || control.empty()) return false;
  const std::uint32_t form_node = impl_->find_form(form);
  return form_node && impl_->find_control_in(form_node, control);
}

std::uint32_t Properties::record(WStringView form, WStringView control, layout::Array array, WStringView property) {
  const std::uint32_t node = find_control(form, control);
  // Only an empty form and control pair gives node 0, which then reads as an absent property.
  return node ? impl_->image().find_record(node, array, property) : 0;
}

std::uint32_t Properties::form_record(WStringView form, layout::Array array, WStringView property) {
  return impl_->image().find_record(find_form(form), array, property);
}

ColorValue Properties::get_color(WStringView form, WStringView control, WStringView property, ColorValue fallback) {
  const std::uint32_t r = record(form, control, layout::Array::colors, property);
  if (!r) return fallback;
  const auto bytes = impl_->image().color_value(r);
  // The four stored bytes are passed on in their stored order.
  return make_color_value(bytes[0], bytes[1], bytes[2], bytes[3]);
}

WString Properties::get_string(WStringView form, WStringView control, WStringView property, WStringView fallback) {
  const std::uint32_t r = record(form, control, layout::Array::strings, property);
  if (!r) return WString(fallback);
  const WString stored = impl_->image().string_value(r);
  // The stored text is both the language key and its own fallback, so a text without a translation
  // comes back as stored.
  return translate(stored, stored);
}

WString Properties::get_untranslated_string(WStringView form, WStringView control, WStringView property,
                                            WStringView fallback) {
  const std::uint32_t r = record(form, control, layout::Array::strings, property);
  return r ? impl_->image().string_value(r) : WString(fallback);
}

std::int32_t Properties::get_scaled_int(WStringView form, WStringView control, WStringView property,
                                        std::int32_t fallback) {
  const std::uint32_t r = record(form, control, layout::Array::integers, property);
  // Example: a stored 10 under scale 2 gives 20. The fallback is returned unscaled.
  return r ? impl_->image().integer_value(r) * impl_->scale() : fallback;
}

std::int32_t Properties::get_int(WStringView form, WStringView control, WStringView property, std::int32_t fallback) {
  const std::uint32_t r = record(form, control, layout::Array::integers, property);
  return r ? impl_->image().integer_value(r) : fallback;
}

platform::Point Properties::get_point(WStringView form, WStringView control, WStringView property,
                                      platform::Point fallback) {
  const std::uint32_t r = record(form, control, layout::Array::points, property);
  if (!r) return fallback;
  const SkinPoint p = impl_->image().point_value(r);
  // Both coordinates are multiplied by the skin scale; the fallback is not.
  return {p.x * impl_->scale(), p.y * impl_->scale()};
}

std::optional<platform::CursorShape> Properties::get_cursor(WStringView form, WStringView control, WStringView property,
                                                            std::optional<platform::CursorShape> fallback) {
  const std::uint32_t r = record(form, control, layout::Array::strings, property);
  if (!r) return fallback;
  const WString name = impl_->image().string_value(r);
  for (const auto& entry : cursor_names) {
    if (entry.name == name) return entry.shape;
  }
  return fallback;
}

Picture Properties::picture_from(std::uint32_t r) const {
  const PictureRecord stored = impl_->image().picture_value(r);
  // The picture is copied from the impl's list by its stored index, sharing the bitmap. It then
  // gets this record's own corners and stretch flag, with each corner multiplied by the scale, so
  // one bitmap can serve many records.
  Picture picture = impl_->pictures()[stored.picture];
  const int s = impl_->scale();
  picture.set_origin({stored.origin.x * s, stored.origin.y * s});
  picture.set_border_min({stored.border_min.x * s, stored.border_min.y * s});
  picture.set_border_max({stored.border_max.x * s, stored.border_max.y * s});
  picture.set_end({stored.end.x * s, stored.end.y * s});
  picture.set_stretch(stored.stretch);
  return picture;
}

Picture Properties::get_picture(WStringView form, WStringView control, WStringView property, const Picture& fallback) {
  const std::uint32_t r = record(form, control, layout::Array::pictures, property);
  return r ? picture_from(r) : fallback;
}

Font Properties::get_font(WStringView form, WStringView control, WStringView property, const Font& fallback) {
  const std::uint32_t r = record(form, control, layout::Array::fonts, property);
  // The integer stored in a font record is an index into the impl's font list.
  return r ? impl_->fonts()[static_cast<std::uint32_t>(impl_->image().integer_value(r))] : fallback;
}

std::int32_t Properties::get_form_int(WStringView form, WStringView property, std::int32_t fallback) {
  const std::uint32_t r = form_record(form, layout::Array::integers, property);
  return r ? impl_->image().integer_value(r) : fallback;
}

platform::Point Properties::get_form_point(WStringView form, WStringView property, platform::Point fallback) {
  const std::uint32_t r = form_record(form, layout::Array::points, property);
  if (!r) return fallback;
  const SkinPoint p = impl_->image().point_value(r);
  return {p.x * impl_->scale(), p.y * impl_->scale()};
}

Picture Properties::get_form_picture(WStringView form, WStringView property, const Picture& fallback) {
  const std::uint32_t r = form_record(form, layout::Array::pictures, property);
  return r ? picture_from(r) : fallback;
}

std::uint32_t Properties::auto_control_count(WStringView form) {
  return impl_->image().auto_control_count(find_form(form));
}

std::pair<WString, WString> Properties::auto_control_at(WStringView form, std::uint32_t index) {
  const std::uint32_t node = find_form(form);
  // An index past the form's entry count gives two empty strings.
  if (index >= impl_->image().auto_control_count(node)) return {};
  const auto entry = impl_->image().auto_control(node, index);
  return {entry.control, entry.kind};
}

}  // namespace cadenzo
