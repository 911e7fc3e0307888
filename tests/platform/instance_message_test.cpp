/*
 * Tests the encoding and parsing of the messages that instances exchange: a window list reply, a
 * copy-data request and length-prefixed frames. The tests cut and corrupt encoded bytes to check
 * two rules. A truncated reply must yield only its whole entries, and a length that points past
 * the bytes received must be refused rather than trusted.
 */
#include "platform/window/instance_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cadenzo::platform::detail::instance_message {
namespace {

std::vector<ListedWindow> two_windows() {
  // Each handle keeps 42 in its high 32 bits and a window number in the low bits. The dialog's
  // parent is the main window, so parent values are checked in the round trip too.
  return {{WindowHandle{(std::int64_t{42} << 32) | 1}, {u"Main", u"Cadenzo \u2013 tone.mp3", WindowHandle{}, true}},
          {WindowHandle{(std::int64_t{42} << 32) | 2},
           {u"Dialog", u"", WindowHandle{(std::int64_t{42} << 32) | 1}, false}}};
}

TEST(InstanceMessage, AWindowListCutAnywhereKeepsTheWholeEntriesBeforeTheCut) {
  const auto windows = two_windows();
  const std::string reply = window_list_reply(windows);
  // A one-entry reply minus 4 bytes gives the size of one entry; the 4 bytes are the header that
  // both replies carry.
  const std::size_t first_entry = window_list_reply({windows[0]}).size() - 4;
  for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
    const auto parsed = parse_window_list_reply(std::string_view(reply).substr(0, cut));
    // The uncut reply gives both entries, any cut past the header plus the first entry gives 1,
    // and a shorter cut gives 0. For example, cutting one byte short of the end still gives 1.
    const std::size_t whole = cut == reply.size() ? 2 : cut >= 4 + first_entry ? 1 : 0;
    ASSERT_EQ(parsed.size(), whole) << "cut at " << cut;
    for (std::size_t i = 0; i < whole; ++i) {
      EXPECT_EQ(parsed[i].window.value, windows[i].window.value);
      EXPECT_EQ(parsed[i].info.parent.value, windows[i].info.parent.value);
      EXPECT_EQ(parsed[i].info.visible, windows[i].info.visible);
      EXPECT_EQ(parsed[i].info.class_name, windows[i].info.class_name);
      EXPECT_EQ(parsed[i].info.caption, windows[i].info.caption);
    }
  }
}

TEST(InstanceMessage, ClaimedLengthsBeyondTheMessageAreRefused) {
  // One entry whose caption claims 2^32-1 units; and a count far above the entries sent.
  const auto windows = two_windows();
  std::string reply = window_list_reply(windows);
  const std::string one = window_list_reply({windows[0]});
  // The caption's UTF-16 bytes and its 4-byte length field are dropped, then replaced by a huge
  // length followed by only 2 bytes. The claimed caption therefore runs far past the message.
  const std::string huge_caption =
      one.substr(0, one.size() - 2 * windows[0].info.caption.size() - 4) + std::string("\xFF\xFF\xFF\xFF", 4) + "ab";
  EXPECT_TRUE(parse_window_list_reply(huge_caption).empty());
  reply[0] = '\xFF';
  reply[1] = reply[2] = reply[3] = '\xFF';
  // An inflated entry count is not trusted: parsing stops where the data ends and still returns
  // the 2 entries present.
  EXPECT_EQ(parse_window_list_reply(reply).size(), 2u);

  const std::uint8_t data[] = {'/', 'a'};
  // The request carries a window, an id and a data block; the block's length byte sits at offset
  // 17, which the corruption below relies on.
  std::string request = copy_data_request(WindowHandle{7}, 9, data);
  const auto parsed = parse_copy_data_request(request);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->window.value, 7);
  EXPECT_EQ(parsed->id, 9u);
  EXPECT_EQ(parsed->data, "/a");
  request[17] = '\x03';  // the block's length, one more than it holds
  EXPECT_FALSE(parse_copy_data_request(request));

  EXPECT_EQ(scan_frame(frame("xyz")).message, "xyz");
  // Cut to 6 bytes, the frame is incomplete, so it must be reported as partial and not as a
  // message.
  EXPECT_EQ(scan_frame(frame("xyz").substr(0, 6)).state, FrameScan::State::partial);
  // A header whose length is above the scanner's limit is reported as oversized before any payload
  // arrives.
  EXPECT_EQ(scan_frame(std::string("\x01\x00\x40\x00", 4)).state, FrameScan::State::oversized);
}

}  // namespace
}  // namespace cadenzo::platform::detail::instance_message
