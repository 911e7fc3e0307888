// cadenzo-localize: a desktop file or metainfo from its template, in every language.
//   cadenzo-localize TEMPLATE OUTPUT LANGUAGE_FOLDER [NAME=VALUE...]
// LANGUAGE_FOLDER holds the language files' UTF-8 sources (English.lng first).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/localize/localized_template.h"

namespace {

// Reads the whole file as bytes, so "\r" and UTF-8 reach the caller unchanged; fails only when the
// file cannot be opened.
bool read(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cadenzo::localize;
  // Exit code 2 means misuse, 1 means a failure to read, localise or write.
  if (argc < 4) {
    std::fputs("usage: cadenzo-localize TEMPLATE OUTPUT LANGUAGE_FOLDER [NAME=VALUE...]\n", stderr);
    return 2;
  }
  std::map<std::string, std::string> values;
  // Splitting at the first '=' lets a value hold '=': "V=a=b" maps V to "a=b"; a repeated name
  // keeps its last value.
  for (int i = 4; i < argc; ++i) {
    const std::string pair = argv[i];
    const auto equals = pair.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "cadenzo-localize: %s is not NAME=VALUE\n", argv[i]);
      return 2;
    }
    values[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  std::vector<Language> languages;
  std::vector<std::filesystem::path> files;
  // Only ".lng" files are read; a folder that cannot be opened makes directory_iterator throw.
  for (const auto& entry : std::filesystem::directory_iterator(argv[3])) {
    if (entry.path().extension() == ".lng") files.push_back(entry.path());
  }
  // Sorting fixes the order of the other languages, and so of the output lines, whatever order the
  // directory lists them in.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = file.stem().string();
    // An unknown language file stops the tool instead of being skipped.
    if (!knows_language(name)) {
      std::fprintf(stderr, "cadenzo-localize: no locale code is known for %s\n", name.c_str());
      return 1;
    }
    std::string source;
    if (!read(file, source)) {
      std::fprintf(stderr, "cadenzo-localize: cannot read %s\n", file.c_str());
      return 1;
    }
    Language language{locale_code(name), read_texts(source)};
    // English, having the empty code, goes to the front, as localize_template requires.
    if (language.code.empty()) {
      languages.insert(languages.begin(), std::move(language));
    } else {
      languages.push_back(std::move(language));
    }
  }
  // Without English.lng the list is either empty or starts with a coded language.
  if (languages.empty() || !languages.front().code.empty()) {
    std::fprintf(stderr, "cadenzo-localize: no English.lng in %s\n", argv[3]);
    return 1;
  }
  std::string text, out, error;
  if (!read(argv[1], text)) {
    std::fprintf(stderr, "cadenzo-localize: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!localize_template(text, languages, values, out, error)) {
    std::fprintf(stderr, "cadenzo-localize: %s:%s\n", argv[1], error.c_str());
    return 1;
  }
  // The output is opened only after the whole template succeeded, so a failure leaves an existing
  // output file as it was.
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  // The flush is checked, so a failed write is reported instead of being lost.
  if (!file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
    std::fprintf(stderr, "cadenzo-localize: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
