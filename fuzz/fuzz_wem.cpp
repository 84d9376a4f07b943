// Fuzz target: runs the formatter in-process on an arbitrary document. The first byte of the
// input chooses the option set (fill or no-fill, -t, -p with PostScript or PDF output code, -d);
// the rest is the document, read as standard input. Documents that ask for loops or counts the
// size of which is the document's own business (.wl, numbers of six digits or more) are passed
// over, so that the fuzzer spends its time on inputs that end by themselves.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {

bool asksforlongloop(const uint8_t* data, size_t size) {
  size_t digits = 0;
  for (size_t i = 0; i < size; i++) {
    digits = (data[i] >= '0' && data[i] <= '9') ? digits + 1 : 0;
    if (digits >= 6) return true;
    if (i + 1 < size && data[i] == 'w' && data[i + 1] == 'l') return true;
  }
  return false;
}

std::vector<std::string> options(uint8_t choice) {
  std::vector<std::string> args{"wem", "-wk", "/tmp/wemfuzz"};
  if (choice & 0x01) args.push_back("-t");
  if (choice & 0x02) args.push_back("-nf");
  if (choice & 0x04) args.push_back("-nj");
  if (choice & 0x08) args.push_back("-p");
  if (choice & 0x10) args.insert(args.end(), {"-x", ".ex outcode=4"});
  if (choice & 0x20) args.insert(args.end(), {"-x", ".ex outcode=8"});
  if (choice & 0x40) args.push_back("-d");
  if (choice & 0x80) args.insert(args.end(), {"-ll", "20", "-pl", "14"});
  args.push_back("-");
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || asksforlongloop(data, size)) return 0;
  std::filesystem::create_directories("/tmp/wemfuzz");
  std::vector<std::string> args = options(data[0]);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::FILE* in = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
  if (size == 1) in = std::fopen("/dev/null", "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  int status = wem::run(static_cast<int>(argv.size() - 1), argv.data(), in, out, err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  if (status != 0 && status != 1) std::abort();
  // With -d the work files are left for inspection; clear them for the next input.
  if (data[0] & 0x40) std::filesystem::remove_all("/tmp/wemfuzz");
  return 0;
}
