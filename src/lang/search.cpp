// The lookup of searched source names: the name as written, then the directories listed in the
// environment variable named after the file's extension, then those of PATH, then the directory
// of the files wem ships: where an installation put them beside the program, or else the source
// tree the program was built from. When nothing is found, the places tried can be told.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lang/lang.h"

namespace wem {

namespace {

// The extension of a name as an environment variable name: up to three characters after the
// last ".", upper-cased, ending early at a "/" (so dir.d/file has the extension D). A backslash
// met first means there is none; the first character is never looked at, so ".profile" has
// none either.
bool extension(const char* name, char* ext) {
  size_t len = std::strlen(name);
  for (size_t i = len; i-- > 1;) {
    if (name[i] == '\\') return false;
    if (name[i] != '.') continue;
    size_t n = 0;
    for (const char* p = name + i + 1; *p && *p != '/' && n < 3; p++) {
      unsigned char c = static_cast<unsigned char>(*p);
      ext[n++] = static_cast<char>(c < 0x80 ? std::toupper(c) : c);
    }
    ext[n] = '\0';
    return n > 0;
  }
  return false;
}

// Names that point somewhere explicitly are never searched.
bool searched(const char* name) {
  return !(name[0] == '\\' || name[0] == '.' || name[0] == '/' || (name[0] && name[1] == ':'));
}

}  // namespace

// A directory opens as a stream but cannot be read as one: it counts as a file not there, so
// the search goes on past it and a name that finds nothing else cannot be opened.
std::FILE* openreadable(const char* name, const char* mode) {
  std::FILE* f = std::fopen(name, mode);
  if (f == nullptr) return nullptr;
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

std::FILE* findfile(const char* name, const char* mode, const char* shipped) {
  std::FILE* f = openreadable(name, mode);
  if (!searched(name)) return f;
  if (f) return f;
  char ext[4];
  if (extension(name, ext)) {
    if (const char* list = std::getenv(ext)) {
      if ((f = searchpath(list, name, mode))) return f;
    }
  }
  const char* path = std::getenv("PATH");
  if (path && (f = searchpath(path, name, mode))) return f;
  // Last, the directory of the files wem ships.
  return shipped[0] != '\0' ? searchpath(shipped, name, mode) : nullptr;
}

// The installation puts the program in its bin directory and the shipped files in its data
// directory; the path from one to the other is fixed when the program is built, so an
// installation finds them wherever its prefix is moved. A program that was never installed
// (run from its build directory) finds them in the source tree it was built from.
std::string shippeddir() {
  struct stat st {};
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    if (char* slash = std::strrchr(exe, '/')) {
      *slash = '\0';
      std::string installed = std::string(exe) + "/" + WEM_SHIPPED_FROM_BIN;
      char real[PATH_MAX];
      if (realpath(installed.c_str(), real) && stat(real, &st) == 0 && S_ISDIR(st.st_mode))
        return real;
    }
  }
  if (stat(WEM_SHIPPED_SOURCE, &st) == 0 && S_ISDIR(st.st_mode)) return WEM_SHIPPED_SOURCE;
  return "";
}

// The places findfile tries for a searched name, in its order, as one line: "." for the name as
// written, then each directory of the lists as it is written there. A name that is never
// searched has none.
std::string searchedplaces(const char* name, const char* shipped) {
  if (!searched(name)) return "";
  std::string places = ".";
  auto add = [&places](const char* list) {
    std::string dir;
    for (const char* p = list;; p++) {
      bool drive = *p == ':' && dir.size() == 1 && std::isalpha(static_cast<unsigned char>(dir[0]));
      if (*p != '\0' && *p != ';' && (*p != ':' || drive)) {
        dir += *p;
        continue;
      }
      if (!dir.empty()) places += ", " + dir;
      dir.clear();
      if (*p == '\0') return;
    }
  };
  char ext[4];
  if (extension(name, ext)) {
    if (const char* list = std::getenv(ext)) add(list);
  }
  if (const char* path = std::getenv("PATH")) add(path);
  add(shipped);
  return places;
}

// Walks the list once. The separator is the last "/" or "\\" seen anywhere in the list so far,
// so it carries over from one element to the next, and every separator of the candidate is
// rewritten to it. A single letter followed by ":" is a drive prefix, not the end of an element.
// An element of any length is tried: one too long for the system is not found, and the search
// goes on with the next.
std::FILE* searchpath(const char* list, const char* name, const char* mode) {
  std::string candidate;
  char sep = '/';
  for (const char* p = list;; p++) {
    char c = *p;
    bool drive =
        c == ':' && candidate.size() == 1 && std::isalpha(static_cast<unsigned char>(candidate[0]));
    bool end = c == '\0' || c == ';' || (c == ':' && !drive);
    if (!end) {
      if (c == '/' || c == '\\') sep = c;
      candidate += c;
      continue;
    }
    if (!candidate.empty()) {
      if (candidate.back() != sep) candidate += sep;
      candidate += name;
      for (char& q : candidate) {
        if (q == '/' || q == '\\') q = sep;
      }
      if (std::FILE* f = openreadable(candidate.c_str(), mode)) return f;
      candidate.clear();
    }
    if (c == '\0') return nullptr;
  }
}

}  // namespace wem
