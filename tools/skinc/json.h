#pragma once
// Just enough JSON for skin dumps: a reader into a small tree (strings as UTF-16, so
// \u escapes of lone surrogates survive; numbers as 64-bit integers) and a writer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadenzo::skinc {

struct JsonMember;

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  std::int64_t number = 0;
  std::u16string text;
  std::vector<JsonValue> items;                              // arrays
  std::vector<JsonMember> members;  // objects, in file order

  const JsonValue* member(std::u16string_view key) const;
};

struct JsonMember {
  std::u16string name;
  JsonValue value;
};

// Nothing when the text is not JSON (or uses what we do not: fractions, exponents);
// `error` then says where.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error);

// Writes JSON with two-space indentation; the caller keeps the structure right.
class JsonWriter {
 public:
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::u16string_view name);
  void value(std::u16string_view text);
  void value(std::int64_t number);
  void value(bool flag);
  // A short array of numbers on one line.
  void inline_numbers(std::initializer_list<std::int64_t> numbers);
  const std::string& text() const { return out_; }

 private:
  void open(char bracket);
  void close(char bracket);
  void before_value();
  void newline();
  std::string out_;
  std::vector<bool> has_items_;
  bool after_key_ = false;
};

std::string json_quote(std::u16string_view text);

}  // namespace cadenzo::skinc
