#pragma once
// Language files are written in UTF-8 and shipped as UTF-16LE with the FF FE mark,
// which the program reads whatever the language's script. The source may hold
// comment lines starting with "#" and blank lines; both are left out. A key given
// twice is a mistake (the program would silently take the later value).
#include <string>
#include <vector>

namespace cadenzo::lngc {

struct LanguageSource {
  std::vector<std::string> lines;  // the entries, in order, as written (UTF-8)
};

// False with "FILE:LINE: what" in `error` for text that is not UTF-8, a line whose
// key is empty, or a key given twice.
bool read_language_source(const std::string& text, const std::string& file_name, LanguageSource& source,
                          std::string& error);

// The file the program reads: FF FE, then the entries in UTF-16LE, each ended by CR LF.
std::string to_language_file(const LanguageSource& source);

}  // namespace cadenzo::lngc
