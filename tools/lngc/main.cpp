// cadenzo-lngc: a language file's UTF-8 source to the file the program reads.
//   cadenzo-lngc SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/lngc/language_source.h"

// Exits 2 on a wrong argument count, 1 if reading, checking or writing fails, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: cadenzo-lngc SOURCE OUTPUT\n", stderr);
    return 2;
  }
  // Binary mode passes CR LF through, and read_language_source strips the CR itself.
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cadenzo-lngc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  cadenzo::lngc::LanguageSource source;
  std::string error;
  if (!cadenzo::lngc::read_language_source(text.str(), argv[1], source, error)) {
    std::fprintf(stderr, "cadenzo-lngc: %s\n", error.c_str());
    return 1;
  }
  const std::string bytes = cadenzo::lngc::to_language_file(source);
  // The output is opened only after the source passed its checks. An unchecked flush could let a
  // failed write go unreported.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
    std::fprintf(stderr, "cadenzo-lngc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
