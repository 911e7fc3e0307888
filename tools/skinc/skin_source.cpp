/*
 * Turns the readable skin source into a SkinModel in two passes. Lexer cuts the whole text into
 * tokens ending with one end token, and SourceParser walks them with one token of lookahead (two
 * inside blocks), filling the model statement by statement. Picture and font symbols map to
 * positions in the model's lists, looks live only in the parser and are copied into blocks by
 * `use`, and a variant form starts as a copy of an earlier form. Any mistake throws SourceError
 * with file and line, which parse_skin_source turns into a false result.
 */
#include "tools/skinc/skin_source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "platform/system/byte_reader.h"
#include "platform/system/utf.h"

namespace cadenzo::skinc {

namespace {

// `line` is the line where the token starts; `number` is filled only for number tokens and `text`
// for the others.
struct Token {
  enum class Kind { end, identifier, number, text, symbol } kind = Kind::end;
  std::string text;  // identifier, symbol, or the UTF-8 of a string
  std::int64_t number = 0;
  int line = 0;
};

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// tokens() continues from pos_, so a second call returns only the end token; text_ is a reference,
// so the string must outlive the lexer.
class Lexer {
 public:
  Lexer(const std::string& text, std::string file) : text_(text), file_(std::move(file)) {}

  std::vector<Token> tokens() {
    std::vector<Token> out;
    for (;;) {
      skip();
      Token t;
      t.line = line_;
      if (pos_ >= text_.size()) {
        out.push_back(t);
        return out;
      }
      const char c = text_[pos_];
      // Identifiers may hold dots and digits after their first character, so "Auto.Button" is one
      // token.
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        t.kind = Token::Kind::identifier;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '.')) {
          t.text += text_[pos_++];
        }
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '-' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
        t.kind = Token::Kind::number;
        const size_t start = pos_++;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // Eleven characters fit "-2147483648" and keep stoll far from overflow; the range each use
        // allows is checked later by SourceParser::number.
        if (pos_ - start > 11) throw error("a number is too long");
        t.number = std::stoll(text_.substr(start, pos_ - start));
      } else if (c == '"') {
        t.kind = Token::Kind::text;
        t.text = quoted();
      } else if (std::string("{}=,:()").find(c) != std::string::npos) {
        t.kind = Token::Kind::symbol;
        t.text = std::string(1, c);
        ++pos_;
      } else {
        throw error(std::string("unexpected character '") + c + "'");
      }
      out.push_back(std::move(t));
    }
  }

 private:
  SourceError error(const std::string& why) const {
    return SourceError(file_ + ":" + std::to_string(line_) + ": " + why);
  }

  // Newlines are counted here only, since a quoted text may not span lines; a comment stops before
  // its newline so the next round counts it.
  void skip() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  std::string quoted() {
    ++pos_;
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c == '\n') throw error("a text is not closed on its line");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last character leaves the loop and reports the text as not closed.
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      if (e == 'n') {
        out += '\n';
      } else if (e == 't') {
        out += '\t';
      } else if (e == 'u') {
        if (pos_ + 4 > text_.size()) throw error("a bad \\u escape");
        const std::u16string unit(1, static_cast<char16_t>(std::strtol(text_.substr(pos_, 4).c_str(), nullptr, 16)));
        out += platform::utf16_to_utf8(unit);
        pos_ += 4;
      } else {
        out += e;
      }
    }
    throw error("a text is not closed");
  }

  const std::string& text_;
  std::string file_;
  size_t pos_ = 0;
  int line_ = 1;
};

class SourceParser {
 public:
  SourceParser(std::vector<Token> tokens, std::string file, std::filesystem::path art, SkinModel& model)
      : tokens_(std::move(tokens)), file_(std::move(file)), art_(std::move(art)), model_(model) {}

  void run() {
    while (peek().kind != Token::Kind::end) statement();
  }

 private:
  // ---- tokens ------------------------------------------------------------------------
  const Token& peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  // Never moves past the last token, so at the end every peek and next yields the end token and
  // the loops stop on it.
  Token next() {
    Token t = peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  // Defaults to the line of the token at hand; callers pass a statement's line for mistakes found
  // after reading on.
  SourceError error(const std::string& why, int line = 0) const {
    return SourceError(file_ + ":" + std::to_string(line ? line : peek().line) + ": " + why);
  }
  bool at_symbol(const char* s) const { return peek().kind == Token::Kind::symbol && peek().text == s; }
  bool at_word(const char* w) const { return peek().kind == Token::Kind::identifier && peek().text == w; }
  void expect_symbol(const char* s) {
    if (!at_symbol(s)) throw error(std::string("'") + s + "' expected");
    next();
  }
  std::int64_t number(std::int64_t low, std::int64_t high, const char* what) {
    if (peek().kind != Token::Kind::number) throw error(std::string("a number expected for ") + what);
    const Token t = next();
    if (t.number < low || t.number > high) {
      throw error(std::string(what) + " " + std::to_string(t.number) + " is outside " + std::to_string(low) + ".." +
                      std::to_string(high),
                  t.line);
    }
    return t.number;
  }
  // A name: a plain word or a quoted text.
  WString name(const char* what) {
    if (peek().kind != Token::Kind::identifier && peek().kind != Token::Kind::text)
      throw error(std::string(what) + " expected");
    return platform::utf8_to_utf16(next().text);
  }
  std::string word(const char* what) {
    if (peek().kind != Token::Kind::identifier) throw error(std::string(what) + " expected");
    return next().text;
  }
  WString text(const char* what) {
    if (peek().kind != Token::Kind::text) throw error(std::string(what) + " expected (a quoted text)");
    return platform::utf8_to_utf16(next().text);
  }

  // ---- statements --------------------------------------------------------------------
  void statement() {
    // Kept before reading on, so errors found later in the statement point at its keyword.
    const int line = peek().line;
    const std::string keyword = word("a statement");
    if (keyword == "version") {
      model_.version = text("the version tag");
    } else if (keyword == "device") {
      model_.device = text("the device string");
    } else if (keyword == "design_size") {
      // Entries fill design_sizes in order from 0; those never given keep their value-initialised
      // contents.
      if (design_sizes_ >= skin_layout::design_size_count) throw error("at most 32 design sizes", line);
      const auto w = number(0, 100000, "a width"), h = number(0, 100000, "a height");
      model_.design_sizes[design_sizes_++] = {static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    } else if (keyword == "picture") {
      declare(picture_symbols_, model_.pictures, line, true);
    } else if (keyword == "font") {
      declare(font_symbols_, model_.fonts, line, false);
    } else if (keyword == "look") {
      const WString look = name("a look name");
      PropertySet set;
      block(set, nullptr);
      // A look named again replaces the earlier one, while forms and kinds named twice are errors.
      looks_[look] = std::move(set);
    } else if (keyword == "kind") {
      SkinNodeModel kind{name("a kind name"), {}};
      if (model_.kinds.count(kind.name)) throw error("kind defined twice", line);
      block(kind.properties, nullptr);
      model_.kinds[kind.name] = std::move(kind);
    } else if (keyword == "form") {
      form(line);
    } else {
      throw error("unknown statement '" + keyword + "'", line);
    }
  }

  // A symbol's value is its index in the model's list: the third picture declared is picture 2 in
  // every record naming it. For pictures, picture_sizes_ grows alongside model_.pictures, so both
  // share that index.
  void declare(std::map<std::string, std::uint32_t>& symbols, std::vector<WString>& list, int line, bool picture) {
    const std::string symbol = word("a name");
    expect_symbol("=");
    const WString value = text(picture ? "the bitmap's path" : "the font description");
    if (symbols.count(symbol)) throw error("'" + symbol + "' is declared twice", line);
    if (picture) {
      Size size;
      // The path is the art folder joined with the value plus ".bmp": "art/buttons" under a folder
      // "skins" becomes skins/art/buttons.bmp.
      const auto path = art_ / (platform::utf16_to_utf8(value) + ".bmp");
      if (!bitmap_size(path, size.width, size.height)) {
        throw error("picture '" + symbol + "': bitmap " + path.string() + " is missing or not a BMP file", line);
      }
      picture_sizes_.push_back(size);
    }
    symbols[symbol] = static_cast<std::uint32_t>(list.size());
    list.push_back(value);
  }

  void form(int line) {
    SkinFormModel form;
    form.name = name("a form name");
    // Names are unique in a source, even though the model's multimap could hold two forms of one
    // name.
    if (model_.forms.count(form.name)) throw error("form defined twice", line);
    if (at_symbol(":")) {
      next();
      const int base_line = peek().line;
      const WString base = name("the form it varies");
      auto it = model_.forms.find(base);
      if (it == model_.forms.end())
        throw error("no form '" + platform::utf16_to_utf8(base) + "' defined before", base_line);
      // The variant starts with copies of the base's properties, controls and auto-controls; its
      // block then changes these copies and leaves the base as it was.
      form.properties = it->second.properties;
      form.controls = it->second.controls;
      form.auto_controls = it->second.auto_controls;
    }
    block(form.properties, &form);
    model_.forms.emplace(form.name, std::move(form));
  }

  // A block of properties; in a form also controls, auto-controls and removals.
  void block(PropertySet& set, SkinFormModel* form) {
    expect_symbol("{");
    while (!at_symbol("}")) {
      if (peek().kind == Token::Kind::end) throw error("'}' expected");
      // An identifier followed by '=' is a property even when it is a keyword, so "use = 3" sets a
      // property named use; a quoted name is always a property.
      const bool keyword =
          peek().kind == Token::Kind::identifier && !(peek(1).kind == Token::Kind::symbol && peek(1).text == "=");
      if (!keyword) {
        property(set);
      } else if (at_word("use")) {
        next();
        const int line = peek().line;
        const WString look = name("a look name");
        auto it = looks_.find(look);
        if (it == looks_.end()) throw error("no look '" + platform::utf16_to_utf8(look) + "' defined before", line);
        // The look's values enter at this point type by type, so lines before `use` lose to it and
        // lines after it win.
        set.merge(it->second);
      } else if (at_word("remove")) {
        next();
        removal(set, form);
      } else if (form && at_word("control")) {
        next();
        const WString control = name("a control name");
        // operator[] reopens an existing control, as in a variant, so its block adds to or
        // replaces properties it already has; a new name starts empty.
        auto& node = form->controls[control];
        node.name = control;
        block(node.properties, nullptr);
      } else if (form && at_word("auto")) {
        next();
        const WString control = name("an auto-control name");
        const WString kind = name("its kind");
        auto& autos = form->auto_controls;
        // An auto-control named again gets the new kind in its old place, so the order stays that
        // of first mention.
        auto same = std::find_if(autos.begin(), autos.end(), [&](const auto& a) { return a.first == control; });
        if (same != autos.end()) {
          same->second = kind;
        } else {
          autos.emplace_back(control, kind);
        }
      } else {
        throw error("'=' expected after '" + peek().text + "'");
      }
    }
    next();
  }

  void removal(PropertySet& set, SkinFormModel* form) {
    const int line = peek().line;
    // "remove control X" drops a control only when the word after "control" is not a symbol;
    // "remove control }" instead removes a property named control.
    if (form && at_word("control") && peek(1).kind != Token::Kind::symbol) {
      next();
      const WString control = name("a control name");
      // Removing a control that is not there is an error, while an absent auto-control below is
      // silently ignored.
      if (!form->controls.erase(control))
        throw error("no control '" + platform::utf16_to_utf8(control) + "' to remove", line);
    } else if (form && at_word("auto") && peek(1).kind != Token::Kind::symbol) {
      next();
      const WString control = name("an auto-control name");
      std::erase_if(form->auto_controls, [&](const auto& a) { return a.first == control; });
    } else {
      set.erase(name("a property name"));
    }
  }

  void property(PropertySet& set) {
    const WString key = name("a property name");
    // Taken after the key, so undeclared picture or font symbols are reported on the line of the
    // '='.
    const int line = peek().line;
    expect_symbol("=");
    // One number makes an integer and two separated by a comma a point: "Size = 240, 268" sets
    // points[Size] to (240, 268).
    if (peek().kind == Token::Kind::number) {
      const auto first = number(INT32_MIN, INT32_MAX, "a number");
      if (at_symbol(",")) {
        next();
        const auto second = number(INT32_MIN, INT32_MAX, "a number");
        set.points[key] = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(second)};
      } else {
        set.integers[key] = static_cast<std::int32_t>(first);
      }
    } else if (peek().kind == Token::Kind::text) {
      set.strings[key] = text("a text");
    } else if (at_word("rgb") || at_word("rgba")) {
      const bool alpha = next().text == "rgba";
      expect_symbol("(");
      // rgb leaves alpha at 255; rgba reads it as the fourth byte.
      Color c{0, 0, 0, 255};
      for (int i = 0; i < (alpha ? 4 : 3); ++i) {
        if (i) expect_symbol(",");
        c[i] = static_cast<std::uint8_t>(number(0, 255, "a colour byte"));
      }
      expect_symbol(")");
      set.colors[key] = c;
    } else if (at_word("picture")) {
      next();
      set.pictures[key] = picture(line);
    } else if (at_word("font")) {
      next();
      const std::string symbol = word("a font name");
      auto it = font_symbols_.find(symbol);
      if (it == font_symbols_.end()) throw error("no font '" + symbol + "' declared", line);
      set.fonts[key] = it->second;
    } else {
      throw error("a value expected: a number, two numbers, a text, rgb(...), picture or font");
    }
  }

  // Values not written default to the whole bitmap. For a 24x16 bitmap, "picture buttons origin 4
  // 0" gives origin (4, 0) and end (24, 16). With min and max absent, it also gives border_min (4,
  // 0) and border_max (24, 16). Corners may come in any order and repeat; the last one wins.
  PictureRecord picture(int line) {
    const std::string symbol = word("a picture name");
    auto it = picture_symbols_.find(symbol);
    if (it == picture_symbols_.end()) throw error("no picture '" + symbol + "' declared", line);
    PictureRecord p;
    p.picture = it->second;
    const Size whole = picture_sizes_[it->second];
    p.end = {whole.width, whole.height};
    bool min_given = false, max_given = false;
    for (;;) {
      auto corner = [&](SkinPoint& point) {
        next();
        point.x = static_cast<std::int32_t>(number(0, 65535, "a picture coordinate"));
        point.y = static_cast<std::int32_t>(number(0, 65535, "a picture coordinate"));
      };
      if (at_word("origin")) {
        corner(p.origin);
      } else if (at_word("min")) {
        corner(p.border_min);
        min_given = true;
      } else if (at_word("max")) {
        corner(p.border_max);
        max_given = true;
      } else if (at_word("end")) {
        corner(p.end);
      } else if (at_word("stretch")) {
        next();
        p.stretch = true;
      } else if (at_word("tile")) {
        next();
        p.stretch = false;
      } else {
        break;
      }
    }
    // Applied after the loop, so a defaulted border follows the final origin and end whatever
    // order they were written in.
    if (!min_given) p.border_min = p.origin;
    if (!max_given) p.border_max = p.end;
    return p;
  }

  struct Size {
    std::int32_t width = 0, height = 0;
  };

  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::string file_;
  std::filesystem::path art_;
  SkinModel& model_;
  std::uint32_t design_sizes_ = 0;
  std::map<std::string, std::uint32_t> picture_symbols_, font_symbols_;
  std::vector<Size> picture_sizes_;
  // Looks exist only while parsing; the model keeps just the copies merged into each block that
  // used them.
  std::map<WString, PropertySet> looks_;
};

}  // namespace

// The model is reset first, so on failure it holds whatever was parsed before the mistake; only
// SourceError becomes a false result.
bool parse_skin_source(const std::string& text, const std::string& file_name, const std::filesystem::path& art_folder,
                       SkinModel& model, std::string& error) {
  model = SkinModel{};
  try {
    SourceParser(Lexer(text, file_name).tokens(), file_name, art_folder, model).run();
  } catch (const SourceError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool bitmap_size(const std::filesystem::path& file, std::int32_t& width, std::int32_t& height) {
  std::ifstream in(file, std::ios::binary);
  // 26 bytes cover the 14-byte file header, the info header's size at offset 14 and, for the
  // larger headers, the 32-bit width and height at offsets 18 and 22.
  unsigned char header[26] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M') return false;
  platform::ByteReader fields{std::span<const std::uint8_t>(header)};
  fields.seek(14);
  const std::uint32_t info_size = fields.u32();
  if (info_size == 12) {  // the old OS/2 header: 16-bit sizes
    width = fields.u16();
    height = fields.u16();
  } else if (info_size >= 40) {
    width = fields.i32();
    height = fields.i32();
    if (height < 0) height = -height;  // top-down
  } else {
    return false;
  }
  // Zero or negative sizes count as not a bitmap.
  return width > 0 && height > 0;
}

}  // namespace cadenzo::skinc
