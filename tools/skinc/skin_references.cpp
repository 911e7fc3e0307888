/*
 * Checks that the names a compiled skin uses lead somewhere, and parses the requirements file that
 * adds names the device's code looks up. ReferenceCheck holds the skin and a text buffer: each
 * check method walks part of the image, appends one indented line per problem and clears its clean
 * flag. check_references runs the checks in a fixed order: forms of the given families, then
 * kinds, then fonts, then each requirement. It adds the buffered lines under one heading only when
 * some check failed.
 */
#include "tools/skinc/skin_references.h"

#include <sstream>

#include "platform/gfx/font_resolver.h"
#include "platform/system/utf.h"
#include "skin/font_description.h"
#include "tools/skinc/skin_to_model.h"

namespace cadenzo::skinc {

namespace {

bool starts_with(WStringView text, WStringView prefix) { return text.substr(0, prefix.size()) == prefix; }

// The automatic kinds a form makes controls of; each reads the form's control node of
// the entry's name.
bool builds_a_control(WStringView kind) {
  return kind == u"Auto.Button" || kind == u"Auto.Frame" || kind == u"Auto.Picture" || kind == u"Auto.Panel";
}

// image_ is bound to the skin's image for the checker's lifetime, and out_ is the caller's buffer,
// so lines from every check pile up in call order.
class ReferenceCheck {
 public:
  ReferenceCheck(PropertiesImpl& skin, std::string& out) : skin_(skin), image_(skin.image()), out_(out) {}

  void form(const WString& family) {
    const std::uint32_t form = skin_.find_form(family);
    if (!form) return;  // the form check says so
    const std::string where = "form " + narrow(image_.node_name(form));
    for (std::uint32_t i = 0; i < image_.auto_control_count(form); ++i) {
      const auto entry = image_.auto_control(form, i);
      if (!builds_a_control(entry.kind)) continue;  // the form skips kinds it cannot make
      if (!image_.find_node(image_.control_root(form), entry.control)) {
        problem(where + ": auto-control " + narrow(entry.control) + " has no control of that name");
      }
    }
    for (const std::uint32_t control : pre_order(image_, image_.control_root(form))) {
      node_strings(control, where + " control " + narrow(image_.node_name(control)));
    }
  }

  void kinds() {
    for (const std::uint32_t kind : pre_order(image_, image_.kind_root())) {
      node_strings(kind, "kind " + narrow(image_.node_name(kind)));
    }
  }

  void fonts() {
    for (const auto& description : image_.font_descriptions()) {
      const FontDescription font = parse_font_description(description);
      // A height of zero or less fails without asking the resolver; otherwise the face with its
      // bold and italic flags must resolve to a font.
      if (font.height <= 0 || !platform::resolve_font(font.face, font.bold, font.italic)) {
        problem("font \"" + narrow(description) + "\": no such font can be made");
      }
    }
  }

  // Walks the path one panel at a time. For "frmMain/pnlTop btnA" it resolves frmMain, finds
  // pnlTop among that form's controls and reads pnlTop's FormTemplate string, say "frmTop". It
  // then resolves that family and looks for btnA in the resulting form. Each failed step returns
  // at once, so an entry yields at most one path problem.
  void requirement(const Requirement& entry) {
    std::string where = "required " + narrow(entry.path.front());
    std::uint32_t form = skin_.find_form(entry.path.front());
    if (!form) return problem(where + ": no form fits");
    for (size_t i = 1; i < entry.path.size(); ++i) {
      const std::uint32_t panel = image_.find_node(image_.control_root(form), entry.path[i]);
      where += "/" + narrow(entry.path[i]);
      if (!panel) return problem(where + ": form " + narrow(image_.node_name(form)) + " has no such panel");
      const std::uint32_t record = image_.find_record(panel, skin_layout::Array::strings, u"FormTemplate");
      const WString template_name = record ? image_.string_value(record) : WString();
      // A missing record and an empty value both count as no template.
      if (template_name.empty()) return problem(where + ": the panel names no FormTemplate");
      form = skin_.find_form(template_name);
      if (!form) return problem(where + ": no form " + narrow(template_name) + " fits");
    }
    // Only the required list is checked; names written with '?' are never looked up here, so a
    // skin without them passes.
    for (const auto& control : entry.controls) {
      if (!image_.find_node(image_.control_root(form), control)) {
        problem(where + " (form " + narrow(image_.node_name(form)) + "): no control " + narrow(control));
      }
    }
  }

  bool clean() const { return clean_; }

 private:
  void problem(const std::string& text) {
    out_ += "  " + text + "\n";
    clean_ = false;
  }

  // The names a node's strings refer to: a panel's template, the kinds of its parts.
  void node_strings(std::uint32_t node, const std::string& where) {
    for (const std::uint32_t record : image_.records(node, skin_layout::Array::strings)) {
      const WString name = image_.record_name(record), value = image_.string_value(record);
      // Empty values are skipped in both cases, and the prefix test makes every string property
      // whose name begins with "Kind" a kind reference, whatever follows.
      if (name == u"FormTemplate" && !value.empty() && !skin_.find_form(value)) {
        problem(where + ": no form " + narrow(value) + " fits as its template");
      } else if (starts_with(name, u"Kind") && !value.empty() && !image_.find_node(image_.kind_root(), value)) {
        problem(where + ": " + narrow(name) + " names the kind " + narrow(value) + ", which is not there");
      }
    }
  }

  PropertiesImpl& skin_;
  const SkinImage& image_;
  std::string& out_;
  bool clean_ = true;
};

}  // namespace

bool parse_requirements(const std::string& text, const std::string& file_name, std::vector<Requirement>& required,
                        std::string& error) {
  // Cleared first; on a malformed line the entries read before it stay in `required`.
  required.clear();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Everything from the first '#' is dropped, so a line holding only a comment or spaces has no
    // first word and is skipped, while the numbering still counts it.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string path;
    if (!(words >> path)) continue;
    Requirement entry;
    entry.line = number;
    // The `<=` bound lets a trailing or doubled slash yield an empty part: "frmMain/pnlTop" gives
    // two parts, "frmMain/" gives "frmMain" and an empty one, which the check below rejects.
    for (size_t start = 0; start <= path.size();) {
      const size_t end = std::min(path.find('/', start), path.size());
      entry.path.push_back(platform::utf8_to_utf16(path.substr(start, end - start)));
      start = end + 1;
    }
    for (std::string control; words >> control;) {
      // A lone "?" is kept as a required control named "?", since the size must exceed one.
      if (control.size() > 1 && control.back() == '?') {
        entry.optional.push_back(platform::utf8_to_utf16(control.substr(0, control.size() - 1)));
      } else {
        entry.controls.push_back(platform::utf8_to_utf16(control));
      }
    }
    for (const auto& part : entry.path) {
      if (part.empty()) {
        error = file_name + ":" + std::to_string(number) + ": an empty name in " + path;
        return false;
      }
    }
    if (entry.controls.empty() && entry.optional.empty()) {
      error = file_name + ":" + std::to_string(number) + ": " + path + " lists no controls";
      return false;
    }
    required.push_back(std::move(entry));
  }
  return true;
}

bool check_references(PropertiesImpl& skin, const std::vector<WString>& form_families,
                      const std::vector<Requirement>& required, std::string& out) {
  // Problems go to a local buffer so the heading can be written before them once the outcome is
  // known.
  std::string problems;
  ReferenceCheck check(skin, problems);
  for (const auto& family : form_families) check.form(family);
  check.kinds();
  check.fonts();
  for (const auto& entry : required) check.requirement(entry);
  if (check.clean()) {
    out += required.empty() ? "references: all present\n" : "references and requirements: all present\n";
  } else {
    out += "missing references:\n" + problems;
  }
  return check.clean();
}

}  // namespace cadenzo::skinc
