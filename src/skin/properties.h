#pragma once
// The one object forms and controls read their skin through: a loaded skin file and
// a language table. A form name stands for a family of form nodes (the largest that
// suits the device and fits is used); a control belongs to a form, or is a kind when
// the form name is empty. A missing form, control or kind ends the program with a
// report; a missing property gives the caller's default. Strings are language keys.
// UI thread only.
#include <memory>
#include <optional>
#include <utility>

#include "base/ini_file.h"
#include "platform/window/cursor.h"
#include "skin/color_value.h"
#include "skin/properties_impl.h"

namespace cadenzo {

class Properties {
 public:
  Properties(WStringView skin_path, platform::Size screen, platform::Size work_area);
  ~Properties();
  Properties(const Properties&) = delete;
  Properties& operator=(const Properties&) = delete;

  // Loads another skin in place of this one, then refreshes the forms.
  void reload_skin(WStringView skin_path, platform::Size screen, platform::Size work_area);
  // A new language table from the file; on success it replaces the old one and the
  // forms are refreshed. A file that cannot be used (KeyValueTable::load) changes
  // nothing, and `problem`, when given, says why.
  bool load_language(WStringView path, std::string* problem = nullptr);
  WString translate(WStringView key, WStringView fallback) const;
  // The language's text for the key; nothing when the language has no such key.
  std::optional<WString> find_translation(WStringView key) const;
  const WString& language_path() const { return language_path_; }
  bool check_version(WStringView expected_tag, platform::Size screen) const {
    return impl_->check_version(expected_tag, screen);
  }

  int scale() const { return impl_->scale(); }
  const PropertiesImpl& impl() const { return *impl_; }
  PropertiesImpl& impl() { return *impl_; }

  // Node lookups; failures are reported (the process ends), except an empty kind name.
  std::uint32_t find_form(WStringView form);
  std::uint32_t find_control(WStringView form, WStringView control);
  // Whether the form the screen gets has the control; nothing is reported either way.
  bool has_control(WStringView form, WStringView control);

  ColorValue get_color(WStringView form, WStringView control, WStringView property, ColorValue fallback);
  // The stored text translated (an untranslatable one as stored); the default as given.
  WString get_string(WStringView form, WStringView control, WStringView property, WStringView fallback);
  // The stored text as it is, for values that are names rather than texts ("MIN_SIDE").
  WString get_untranslated_string(WStringView form, WStringView control, WStringView property, WStringView fallback);
  std::int32_t get_scaled_int(WStringView form, WStringView control, WStringView property, std::int32_t fallback);
  std::int32_t get_int(WStringView form, WStringView control, WStringView property, std::int32_t fallback);
  platform::Point get_point(WStringView form, WStringView control, WStringView property, platform::Point fallback);
  // The cursor a stored name stands for ("ARROW", "HAND", "IBEAM", ...); the default
  // when the property is absent or names no cursor.
  std::optional<platform::CursorShape> get_cursor(WStringView form, WStringView control, WStringView property,
                                                  std::optional<platform::CursorShape> fallback);
  Picture get_picture(WStringView form, WStringView control, WStringView property, const Picture& fallback);
  Font get_font(WStringView form, WStringView control, WStringView property, const Font& fallback);

  // The form node's own properties.
  std::int32_t get_form_int(WStringView form, WStringView property, std::int32_t fallback);
  platform::Point get_form_point(WStringView form, WStringView property, platform::Point fallback);
  Picture get_form_picture(WStringView form, WStringView property, const Picture& fallback);

  std::uint32_t auto_control_count(WStringView form);
  // Control name and kind name of entry `index`.
  std::pair<WString, WString> auto_control_at(WStringView form, std::uint32_t index);

  // The reports, public for the skin tools' benefit; each ends the process.
  [[noreturn]] void report_no_skin() const;
  [[noreturn]] void report_no_form(WStringView form) const;
  [[noreturn]] void report_no_kind(WStringView kind) const;
  [[noreturn]] void report_no_control(WStringView form, WStringView control) const;

 private:
  std::uint32_t record(WStringView form, WStringView control, skin_layout::Array array, WStringView property);
  std::uint32_t form_record(WStringView form, skin_layout::Array array, WStringView property);
  Picture picture_from(std::uint32_t record) const;

  std::unique_ptr<PropertiesImpl> impl_;
  KeyValueTable language_;
  WString language_path_;
};

}  // namespace cadenzo
