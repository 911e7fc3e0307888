// The messages of the instance link, as a running copy receives them from a peer: the
// input as arrived bytes of a frame and as a message of each kind. What parses must
// come out the same when written again and read back.
#include <cstdlib>
#include <string_view>

#include "platform/window/instance_message.h"

namespace {

using namespace cadenzo::platform::detail::instance_message;

bool same(const std::vector<ListedWindow>& a, const std::vector<ListedWindow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].window.value != b[i].window.value || a[i].info.parent.value != b[i].info.parent.value ||
        a[i].info.visible != b[i].info.visible || a[i].info.class_name != b[i].info.class_name ||
        a[i].info.caption != b[i].info.caption) {
      return false;
    }
  }
  return true;
}

void parse_as_every_kind(std::string_view message) {
  operation_of(message);
  parse_foreground_reply(message);
  if (const auto window = parse_foreground_request(message)) {
    if (parse_foreground_request(foreground_request(*window))->value != window->value) std::abort();
  }
  if (const auto request = parse_copy_data_request(message)) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(request->data.data());
    const auto again =
        parse_copy_data_request(copy_data_request(request->window, request->id, {data, request->data.size()}));
    if (!again || again->window.value != request->window.value || again->id != request->id ||
        again->data != request->data) {
      std::abort();
    }
  }
  if (const auto reply = parse_copy_data_reply(message)) {
    const auto again = parse_copy_data_reply(copy_data_reply(*reply));
    if (!again || again->delivered != reply->delivered || again->result != reply->result) std::abort();
  }
  const auto windows = parse_window_list_reply(message);
  if (!same(parse_window_list_reply(window_list_reply(windows)), windows)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  parse_as_every_kind(bytes);
  const FrameScan scan = scan_frame(bytes);
  if (scan.state == FrameScan::State::whole) {
    if (scan.message.size() + 4 > size || frame(scan.message) != bytes.substr(0, scan.message.size() + 4)) std::abort();
    parse_as_every_kind(scan.message);
  }
  return 0;
}
