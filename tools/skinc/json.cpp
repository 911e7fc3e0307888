/*
 * Reads JSON text into a JsonValue tree with a recursive-descent Parser, and writes JSON back with
 * json_quote and JsonWriter. parse_json clears the caller's error string and runs
 * Parser::document. That walks the text once through value(), which looks at the first byte and
 * hands off to object, array, string, one of the three literals or number. Every helper advances
 * the shared byte offset pos_, and only the first failure message is recorded, prefixed with that
 * offset. JsonWriter appends to one string and keeps a stack of flags, one per open container, so
 * begin and end calls must nest and each value inside an object must follow a key call.
 */
#include "tools/skinc/json.h"

#include <cstdio>

#include "platform/system/utf.h"

namespace cadenzo::skinc {

// A linear search in file order, so with duplicate names the first one wins. Values the parser
// builds for anything but objects have no members and give nullptr.
const JsonValue* JsonValue::member(std::u16string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

namespace {

class Parser {
 public:
  Parser(std::string_view text, std::string& error) : text_(text), error_(error) {}

  std::optional<JsonValue> document() {
    JsonValue v;
    if (!value(v, 0)) return std::nullopt;
    skip_space();
    // Only whitespace may follow the top-level value. For "1 2" the value ends at byte 1,
    // skip_space stops at byte 2, and the failure is reported at byte 2.
    if (pos_ != text_.size()) return fail("unexpected text after the end");
    return v;
  }

 private:
  std::nullopt_t fail(const std::string& why) {
    // Keeps only the first message, because after the real error every enclosing level also fails
    // on its way out. pos_ is a byte offset, not a line number.
    if (error_.empty()) error_ = "JSON, byte " + std::to_string(pos_) + ": " + why;
    return std::nullopt;
  }
  bool failed(const std::string& why) {
    fail(why);
    return false;
  }

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }

  bool literal(std::string_view word) {
    // substr clamps at the end of the text, so a truncated "tru" compares unequal instead of
    // reading past the end.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool value(JsonValue& v, int depth) {
    // depth grows by one for each array or object, so a value with more than 64 enclosing
    // containers fails and the recursion stays bounded.
    if (depth > 64) return failed("nested too deeply");
    skip_space();
    if (pos_ >= text_.size()) return failed("a value is missing");
    const char c = text_[pos_];
    if (c == '{') return object(v, depth);
    if (c == '[') return array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::string;
      return string(v.text);
    }
    // A literal only has to be a prefix: "trueX" matches here and fails later at the separator or
    // end-of-text check.
    if (literal("true")) return v.kind = JsonValue::Kind::boolean, v.boolean = true, true;
    if (literal("false")) return v.kind = JsonValue::Kind::boolean, v.boolean = false, true;
    if (literal("null")) return v.kind = JsonValue::Kind::null, true;
    // Anything else lands in number() and fails there, including a stray ']' after a trailing
    // comma.
    return number(v);
  }

  bool number(JsonValue& v) {
    const size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const size_t digits = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    // At most 18 digits keeps the magnitude below 10^18, inside int64, so stoll cannot throw. A
    // lone "-" gives zero digits. For example, with "-42": start is 0, digits is 1, pos_ ends at
    // 3, and the result is stoll("-42").
    if (pos_ == digits || pos_ - digits > 18) return failed("a whole number was expected");
    if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
      return failed("only whole numbers are used");
    }
    v.kind = JsonValue::Kind::number;
    v.number = std::stoll(std::string(text_.substr(start, pos_ - start)));
    return true;
  }

  // Reads exactly four hex digits and advances only on success. It returns -1 when fewer than four
  // bytes remain or a byte is not hex; for example, "00e9" gives 233.
  int hex4() {
    if (pos_ + 4 > text_.size()) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_ + i];
      v *= 16;
      if (c >= '0' && c <= '9') v += c - '0';
      else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
      else return -1;
    }
    pos_ += 4;
    return v;
  }

  bool string(std::u16string& out) {
    ++pos_;  // the opening quote
    std::string run;  // plain UTF-8 bytes since the last escape
    // Converting whole runs keeps multi-byte UTF-8 sequences together. The run must be flushed
    // before each escape so the output keeps the text's order.
    auto flush = [&] {
      out += platform::utf8_to_utf16(run);
      run.clear();
    };
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') {
        flush();
        return true;
      }
      // Raw bytes below 0x20 are rejected, while bytes of 0x80 and above pass through as UTF-8.
      if (static_cast<unsigned char>(c) < 0x20) return failed("a control character inside a string");
      if (c != '\\') {
        run += c;
        continue;
      }
      // A backslash as the last byte breaks out of the loop to the "not closed" failure.
      if (pos_ >= text_.size()) break;
      flush();
      const char e = text_[pos_++];
      switch (e) {
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case '/': out += u'/'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
          const int unit = hex4();
          if (unit < 0) return failed("a bad \\u escape");
          out += static_cast<char16_t>(unit);
          break;
        }
        default: return failed("an unknown escape");
      }
    }
    return failed("a string is not closed");
  }

  bool array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::array;
    ++pos_;
    skip_space();
    // An empty array is handled before the loop, so inside the loop a value is always required and
    // "[1,]" fails in value().
    if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
    for (;;) {
      JsonValue item;
      if (!value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
      return failed("',' or ']' expected");
    }
  }

  bool object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::object;
    ++pos_;
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
    for (;;) {
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') return failed("a member name expected");
      std::u16string name;
      if (!string(name)) return false;
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') return failed("':' expected");
      ++pos_;
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      // Members keep file order and duplicates are all kept; member() returns the first of them.
      v.members.push_back({std::move(name), std::move(member)});
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
      return failed("',' or '}' expected");
    }
  }

  std::string_view text_;
  std::string& error_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text, std::string& error) {
  // Cleared first because fail() writes only into an empty string.
  error.clear();
  return Parser(text, error).document();
}

std::string json_quote(std::u16string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // paired means a high surrogate directly followed by a low one. Both units then go to the
    // UTF-8 encoder together as one code point.
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (c == u'"') {
      out += "\\\"";
    } else if (c == u'\\') {
      out += "\\\\";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c < 0x20 || (low && !(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)) || (high && !paired)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;  // control characters and lone surrogates, so that nothing is lost
    } else if (paired) {
      out += platform::utf16_to_utf8(text.substr(i, 2));
      ++i;
    } else {
      out += platform::utf16_to_utf8(text.substr(i, 1));
    }
  }
  return out + "\"";
}

// Indents two spaces for each container still open.
void JsonWriter::newline() {
  out_ += '\n';
  out_.append(2 * has_items_.size(), ' ');
}

// A value right after key() stays on the key's line. Otherwise, inside a container, a comma goes
// before every item but the first, and each item starts on a new indented line.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_items_.empty()) {
    if (has_items_.back()) out_ += ',';
    has_items_.back() = true;
    newline();
  }
}

void JsonWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  has_items_.push_back(false);
}

// The flag is popped before newline(), so the closing bracket sits at the parent's indentation. An
// empty container closes on its own line as "{}", and closing the outermost one ends the text with
// a newline. For example, begin_object, key("a"), value(1), end_object gives "{\n  \"a\": 1\n}\n".
void JsonWriter::close(char bracket) {
  const bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items) newline();
  out_ += bracket;
  if (has_items_.empty()) out_ += '\n';
}

void JsonWriter::key(std::u16string_view name) {
  before_value();
  out_ += json_quote(name) + ": ";
  after_key_ = true;
}

void JsonWriter::value(std::u16string_view text) {
  before_value();
  out_ += json_quote(text);
}

void JsonWriter::value(std::int64_t number) {
  before_value();
  out_ += std::to_string(number);
}

void JsonWriter::value(bool flag) {
  before_value();
  out_ += flag ? "true" : "false";
}

// Counts as one value for comma and indent purposes, written as "[1, 2, 3]" with no line breaks.
void JsonWriter::inline_numbers(std::initializer_list<std::int64_t> numbers) {
  before_value();
  out_ += '[';
  bool first = true;
  for (auto n : numbers) {
    if (!first) out_ += ", ";
    first = false;
    out_ += std::to_string(n);
  }
  out_ += ']';
}

}  // namespace cadenzo::skinc
