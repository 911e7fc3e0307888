#include "base/host_path.h"

#include <filesystem>

#include "base/path_macros.h"
#include "platform/system/utf.h"

namespace cadenzo {

namespace {

// Bytes of a host name that are not UTF-8 (a Latin-1 "caf\xE9") travel as the lone
// surrogates U+DC80..U+DCFF, and a "\" in a host name (the device's separator) as
// U+DC5C, so every name on the disk has a device spelling that leads back to it.
constexpr char16_t escaped_byte = 0xDC00;

bool is_escaped(char16_t c) {
  return (c >= escaped_byte + 0x80 && c <= escaped_byte + 0xFF) || c == escaped_byte + u'\\';
}

// The length of the valid UTF-8 sequence at `text[i]`, 0 when there is none.
std::size_t utf8_sequence(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  const unsigned char second = byte(i + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||  // overlong, surrogates
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {  // overlong, beyond U+10FFFF
    return 0;
  }
  return length;
}

WString host_to_device_text(std::string_view text) {
  WString out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = text[i] == '\\' ? 0 : utf8_sequence(text, i);
    if (length == 0) {
      out.push_back(static_cast<char16_t>(escaped_byte + static_cast<unsigned char>(text[i])));
      ++i;
    } else {
      out += platform::utf8_to_utf16(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string device_to_host_text(WStringView text) {
  std::string out;
  std::size_t run = 0;  // start of the text not yet converted
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool after_high = i > 0 && platform::is_high_surrogate(text[i - 1]);
    if (is_escaped(c) && !after_high) {
      out += platform::utf16_to_utf8(text.substr(run, i - run));
      out.push_back(static_cast<char>(c - escaped_byte));
      run = i + 1;
    }
  }
  return out + platform::utf16_to_utf8(text.substr(run));
}

}  // namespace

std::size_t host_name_bytes(WStringView name) { return device_to_host_text(name).size(); }

WString fit_host_name(WStringView name, std::size_t bytes) {
  WString fitted(name);
  while (!fitted.empty() && host_name_bytes(fitted) > bytes) {
    fitted.pop_back();
    // Never half of a pair: its first half alone is no character.
    if (!fitted.empty() && platform::is_high_surrogate(fitted.back())) fitted.pop_back();
  }
  return fitted;
}

std::string to_host_path(WStringView device_path) {
  WString path = expand_path(device_path);
  for (auto& c : path) {
    if (c == u'\\') c = u'/';
  }
  return device_to_host_text(path);
}

WString from_host_path(std::string_view host_path) {
  WString path = host_to_device_text(host_path);
  for (auto& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

WString absolute_device_path(std::string_view host_path) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(host_path), error);
  if (error) path = host_path;
  path = path.lexically_normal();
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return from_host_path(text);
}

}  // namespace cadenzo
