// Reading back what a run wrote: a stream from its start, or a whole file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace wemtest {

// Everything written to the stream so far.
inline std::string readall(std::FILE* f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// The bytes of a file; empty when it cannot be read.
inline std::string readfile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace wemtest
