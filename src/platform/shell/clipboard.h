#pragma once
// The clipboard. Text is kept as UTF-16 (the unicode-text format, with its
// terminating zero when stored as bytes); a display backend can connect it to the
// desktop's clipboard. Safe from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadenzo::platform {

namespace clipboard_format {
inline constexpr std::uint32_t unicode_text = 13;
}

void empty_clipboard();
// Replaces the data of one format. Unicode text is UTF-16LE bytes.
bool set_clipboard_data(std::uint32_t format, std::vector<std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> clipboard_data(std::uint32_t format);

// Text without the terminating zero, in both directions.
void set_clipboard_text(std::u16string_view text);
std::optional<std::u16string> clipboard_text();

// Where text goes to and comes from when a desktop is there.
class ClipboardBackend {
 public:
  virtual ~ClipboardBackend() = default;
  virtual void put_text(const std::u16string& text) = 0;
  virtual std::optional<std::u16string> get_text() = 0;
};
void set_clipboard_backend(ClipboardBackend* backend);

}  // namespace cadenzo::platform
