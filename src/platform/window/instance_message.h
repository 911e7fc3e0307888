#pragma once
// What running copies say to each other over the instance link. Each message travels
// in a frame: its length (32 bits), then its bytes. A request starts with its
// operation. Numbers are little-endian; a text is its length in UTF-16 units, then the
// units; a block of data is its length, then its bytes. Nothing from a peer is trusted:
// a parser gives nothing for a message that is cut short or claims more than a frame
// can hold.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/types.h"
#include "platform/window/window_internal.h"

namespace cadenzo::platform::detail::instance_message {

enum class Operation : std::uint8_t { none = 0, list_windows = 1, copy_data = 2, foreground = 3 };

// The most a frame may hold; a peer that announces more is dropped.
inline constexpr std::uint32_t max_frame = 4 * 1024 * 1024;

std::string frame(std::string_view message);

// How much of a frame has arrived.
struct FrameScan {
  enum class State { partial, whole, oversized };
  State state = State::partial;
  std::string_view message;  // once whole; bytes after the frame are not part of it
};
FrameScan scan_frame(std::string_view received);

// The first byte of a request; none for an empty one. A value this copy does not know
// passes through as it is, to be refused.
Operation operation_of(std::string_view request);

// ---- requests ----------------------------------------------------------------------
std::string list_windows_request();
std::string foreground_request(WindowHandle window);
std::string copy_data_request(WindowHandle window, std::uintptr_t id, std::span<const std::uint8_t> data);

std::optional<WindowHandle> parse_foreground_request(std::string_view request);
struct CopyDataRequest {
  WindowHandle window;
  std::uintptr_t id = 0;
  std::string data;
};
std::optional<CopyDataRequest> parse_copy_data_request(std::string_view request);

// ---- replies -----------------------------------------------------------------------
struct ListedWindow {
  WindowHandle window;
  RemoteWindow info;
};
std::string window_list_reply(const std::vector<ListedWindow>& windows);
// The entries before the first one that is cut short.
std::vector<ListedWindow> parse_window_list_reply(std::string_view reply);

// Also the answer to an operation this copy does not know.
std::string foreground_reply(bool brought);
// True only for a reply that says the window was brought forward.
bool parse_foreground_reply(std::string_view reply);

struct CopyDataReply {
  bool delivered = false;
  MessageResult result = 0;
};
std::string copy_data_reply(const CopyDataReply& reply);
std::optional<CopyDataReply> parse_copy_data_reply(std::string_view reply);

}  // namespace cadenzo::platform::detail::instance_message
