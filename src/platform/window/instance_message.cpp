/*
 * Encodes and decodes what running copies send each other: a frame is a 32-bit length before the
 * message, requests start with their operation byte, and texts and blocks carry a 32-bit length
 * before their contents. Each builder writes its fields through ByteWriter, and its parser reads
 * them back in the same order through ByteReader, checking ok() only after the last read, so a
 * builder and its parser must change together.
 */
#include "platform/window/instance_message.h"

#include "platform/system/byte_reader.h"
#include "platform/system/byte_writer.h"

namespace cadenzo::platform::detail::instance_message {

namespace {

void put_text(ByteWriter& out, std::u16string_view text) {
  out.u32(static_cast<std::uint32_t>(text.size()));
  for (const char16_t unit : text) out.u16(unit);
}

std::u16string take_text(ByteReader& in) {
  const std::uint32_t units = in.u32();
  // Checked before anything is made of the length a peer claims.
  if (!in.has(in.position(), 2 * std::uint64_t{units})) {
    in.skip(2 * std::uint64_t{units});  // fails the reader
    return {};
  }
  std::u16string text(units, u'\0');
  for (char16_t& unit : text) unit = in.u16();
  return text;
}

void put_block(ByteWriter& out, std::span<const std::uint8_t> data) {
  out.u32(static_cast<std::uint32_t>(data.size()));
  out.bytes(data);
}

// The u32 length is read before chars runs; a block cut short leaves the reader failed, which
// parse_copy_data_request sees in its ok() check.
std::string take_block(ByteReader& in) { return std::string(in.chars(in.u32())); }

}  // namespace

std::string frame(std::string_view message) {
  ByteWriter out;
  out.reserve(4 + message.size());
  out.u32(static_cast<std::uint32_t>(message.size()));
  out.chars(message);
  return out.take();
}

FrameScan scan_frame(std::string_view received) {
  ByteReader in(received);
  const std::uint32_t size = in.u32();
  // Fewer than 4 bytes so far: the default partial state.
  if (!in.ok()) return {};
  // Judged from the header alone, so a peer announcing too much is dropped before its body is
  // read.
  if (size > max_frame) return {FrameScan::State::oversized, {}};
  const std::string_view message = in.chars(size);
  if (!in.ok()) return {};
  return {FrameScan::State::whole, message};
}

Operation operation_of(std::string_view request) {
  // The byte goes through uint8_t first, so 0xFF becomes 255 rather than a negative char.
  return request.empty() ? Operation::none : static_cast<Operation>(static_cast<std::uint8_t>(request[0]));
}

std::string list_windows_request() {
  ByteWriter out;
  out.u8(static_cast<std::uint8_t>(Operation::list_windows));
  return out.take();
}

std::string foreground_request(WindowHandle window) {
  ByteWriter out;
  out.u8(static_cast<std::uint8_t>(Operation::foreground));
  out.i64(window.value);
  return out.take();
}

std::string copy_data_request(WindowHandle window, std::uintptr_t id, std::span<const std::uint8_t> data) {
  ByteWriter out;
  out.u8(static_cast<std::uint8_t>(Operation::copy_data));
  out.i64(window.value);
  out.u64(id);
  put_block(out, data);
  return out.take();
}

std::optional<WindowHandle> parse_foreground_request(std::string_view request) {
  ByteReader in(request);
  // Skips the operation byte, already chosen by operation_of.
  in.u8();
  const WindowHandle window{in.i64()};
  if (!in.ok()) return std::nullopt;
  return window;
}

std::optional<CopyDataRequest> parse_copy_data_request(std::string_view request) {
  ByteReader in(request);
  in.u8();
  CopyDataRequest parsed;
  parsed.window = WindowHandle{in.i64()};
  // The id travels as u64 both ways, so a uintptr_t value comes back whole.
  parsed.id = static_cast<std::uintptr_t>(in.u64());
  parsed.data = take_block(in);
  if (!in.ok()) return std::nullopt;
  return parsed;
}

std::string window_list_reply(const std::vector<ListedWindow>& windows) {
  ByteWriter out;
  out.u32(static_cast<std::uint32_t>(windows.size()));
  for (const ListedWindow& listed : windows) {
    out.i64(listed.window.value);
    out.i64(listed.info.parent.value);
    out.u8(listed.info.visible ? 1 : 0);
    put_text(out, listed.info.class_name);
    put_text(out, listed.info.caption);
  }
  return out.take();
}

std::vector<ListedWindow> parse_window_list_reply(std::string_view reply) {
  ByteReader in(reply);
  const std::uint32_t count = in.u32();
  std::vector<ListedWindow> windows;  // not reserved: the count is the peer's claim
  // Bytes past the announced count are ignored.
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    ListedWindow listed;
    listed.window = WindowHandle{in.i64()};
    listed.info.parent = WindowHandle{in.i64()};
    listed.info.visible = in.u8() != 0;
    listed.info.class_name = take_text(in);
    listed.info.caption = take_text(in);
    // A cut-short entry is dropped and ends the list; the entries before it are kept.
    if (!in.ok()) break;
    windows.push_back(std::move(listed));
  }
  return windows;
}

std::string foreground_reply(bool brought) {
  ByteWriter out;
  out.u8(brought ? 1 : 0);
  return out.take();
}

bool parse_foreground_reply(std::string_view reply) { return ByteReader(reply).u8() == 1; }

std::string copy_data_reply(const CopyDataReply& reply) {
  ByteWriter out;
  out.u8(reply.delivered ? 1 : 0);
  out.i64(reply.result);
  return out.take();
}

std::optional<CopyDataReply> parse_copy_data_reply(std::string_view reply) {
  ByteReader in(reply);
  CopyDataReply parsed;
  // Only exactly 1 counts as delivered; a one-byte reply still fails the ok() check.
  parsed.delivered = in.u8() == 1;
  parsed.result = static_cast<MessageResult>(in.i64());
  if (!in.ok()) return std::nullopt;
  return parsed;
}

}  // namespace cadenzo::platform::detail::instance_message
