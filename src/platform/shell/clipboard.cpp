/*
 * Keeps one clipboard for the whole process as a map from format number to bytes, guarded by a
 * single mutex, and mirrors Unicode text to an optional backend. Text is stored as little-endian
 * UTF-16 ending in a two-byte zero, and to_bytes and from_bytes convert in both directions. While
 * a backend is installed, Unicode text is read from it instead of from the map.
 */
#include "platform/shell/clipboard.h"

#include <map>
#include <mutex>

namespace cadenzo::platform {

namespace {

// Guards formats and backend.
std::mutex clipboard_mutex;
std::map<std::uint32_t, std::vector<std::uint8_t>> formats;
ClipboardBackend* backend = nullptr;

std::vector<std::uint8_t> to_bytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::u16string from_bytes(const std::vector<std::uint8_t>& bytes) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    // Reading stops at the first zero unit, so the terminator or an embedded zero ends the text,
    // and an odd trailing byte is ignored.
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

}  // namespace

void empty_clipboard() {
  std::lock_guard lock(clipboard_mutex);
  formats.clear();
  if (backend) backend->put_text(u"");
}

bool set_clipboard_data(std::uint32_t format, std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(clipboard_mutex);
  // Other formats stay only in the map, and setting one format keeps the rest, unlike
  // set_clipboard_text.
  if (format == clipboard_format::unicode_text && backend) backend->put_text(from_bytes(bytes));
  formats[format] = std::move(bytes);
  return true;
}

std::optional<std::vector<std::uint8_t>> clipboard_data(std::uint32_t format) {
  std::lock_guard lock(clipboard_mutex);
  if (format == clipboard_format::unicode_text && backend) {
    // The desktop may have changed it since we last put text there.
    auto text = backend->get_text();
    // When the backend has no text, the result is none even if the map holds text.
    if (!text) return std::nullopt;
    return to_bytes(*text);
  }
  auto it = formats.find(format);
  if (it == formats.end()) return std::nullopt;
  return it->second;
}

void set_clipboard_text(std::u16string_view text) {
  std::lock_guard lock(clipboard_mutex);
  formats.clear();
  formats[clipboard_format::unicode_text] = to_bytes(text);
  if (backend) backend->put_text(std::u16string(text));
}

std::optional<std::u16string> clipboard_text() {
  // No lock is taken here because clipboard_data takes the mutex itself.
  auto bytes = clipboard_data(clipboard_format::unicode_text);
  if (!bytes) return std::nullopt;
  return from_bytes(*bytes);
}

void set_clipboard_backend(ClipboardBackend* new_backend) {
  std::lock_guard lock(clipboard_mutex);
  backend = new_backend;
}

}  // namespace cadenzo::platform
