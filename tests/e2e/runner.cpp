// The end-to-end runner: runs the formatter in-process on arguments and streams, sets up a
// temporary directory for a case, and compares every byte of what came out.
#include "e2e/runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "driver/entry.h"
#include "testio.h"

namespace wemtest {
namespace fs = std::filesystem;

namespace {

// A file the case expects, or a mark that it is not there.
std::string expectedfile(const fs::path& p) {
  // An absent file reads as kMissing, so a case that expects "<missing>" passes only when the run
  // left no such file.
  return fs::exists(p) ? readfile(p) : kMissing;
}

void writefile(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// Standard input holding a document: a temporary file, or a pipe.
std::FILE* inputstream(const std::string& doc, bool pipein) {
  if (pipein) {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    // Cases keep piped input small enough for the pipe's own buffer.
    if (write(fds[1], doc.data(), doc.size()) != static_cast<ssize_t>(doc.size())) return nullptr;
    // Closing the write end lets the formatter see end of file right after the document.
    close(fds[1]);
    return fdopen(fds[0], "r");
  }
  std::FILE* f = std::tmpfile();
  std::fwrite(doc.data(), 1, doc.size(), f);
  // The formatter must read from the start of what was just written, so the stream is rewound
  // first.
  std::rewind(f);
  return f;
}

std::string escaped(const std::string& s, size_t from, size_t to) {
  std::string e;
  char buf[8];
  // `to` may run past the end of `s`; the loop stops at whichever comes first.
  for (size_t i = from; i < to && i < s.size(); i++) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '\n') {
      e += "\\n";
    } else if (b == '\\') {
      e += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      e += static_cast<char>(b);
    } else {
      // Each other byte shows as four characters, e.g. 0x82 as \x82; buf holds them and the
      // terminator.
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      e += buf;
    }
  }
  return e;
}

}  // namespace

Result runwem(const std::vector<std::string>& args, std::FILE* in) {
  // argv starts with the program name and ends with nullptr, which argc leaves out: args {"-t"}
  // give argc 2.
  std::vector<const char*> argv{"wem"};
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Result r;
  r.status = wem::run(static_cast<int>(argv.size() - 1), argv.data(), in, out, err);
  r.out = readall(out);
  r.err = readall(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

Result runwem(const std::vector<std::string>& args, const std::string& doc) {
  std::FILE* in = inputstream(doc, false);
  Result r = runwem(args, in);
  std::fclose(in);
  return r;
}

Result runcase(const Case& c) {
  fs::path old = fs::current_path();
  // The directory is named by the process id and cleared first, so no files from an earlier run
  // with the same id leak into the case.
  fs::path dir = fs::temp_directory_path() / ("wemtest." + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, text] : c.files) {
    // Names may hold folders, such as "sub/a.txt", whose parents must exist before the write.
    fs::create_directories((dir / name).parent_path());
    writefile(dir / name, text);
  }
  // Relative names in the arguments and files now resolve inside the case directory; the old
  // directory comes back below.
  fs::current_path(dir);
  setenv("SOURCE_DATE_EPOCH", c.epoch.c_str(), 1);
  setenv("TZ", "UTC", 1);
  unsetenv("TMP");
  // The value is copied because a later setenv may overwrite the string getenv returned.
  const char* mac = std::getenv("MAC");
  std::string oldmac = mac != nullptr ? mac : "";
  if (c.maclib) setenv("MAC", (fs::path(WEM_REGRESS_DIR) / ".." / ".." / "lib").c_str(), 1);

  std::FILE* in = inputstream(c.in, c.pipein);
  Result r = runwem(c.args, in);
  std::fclose(in);
  if (c.maclib && mac != nullptr) setenv("MAC", oldmac.c_str(), 1);
  if (c.maclib && mac == nullptr) unsetenv("MAC");
  // Expected files are read while the directory still exists; r.files keeps the order of c.expect,
  // which checkcase pairs by index.
  for (const auto& [name, text] : c.expect) r.files.emplace_back(name, expectedfile(dir / name));
  fs::current_path(old);
  fs::remove_all(dir);
  return r;
}

::testing::AssertionResult samebytes(const char* what, const std::string& expected,
                                     const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) i++;
  // Up to 40 bytes before the difference are shown: with i = 100 the window runs from byte 60 to
  // byte 139.
  size_t from = i > 40 ? i - 40 : 0;
  return ::testing::AssertionFailure()
         << what << " differs at byte " << i << " (expected " << expected.size() << " bytes, got "
         << actual.size() << ")\n  expected: ..." << escaped(expected, from, i + 40)
         << "\n  actual:   ..." << escaped(actual, from, i + 40)
         << "\n  whole actual: " << escaped(actual, 0, 4000);
}

void checkcase(const Case& c) {
  Result r = runcase(c);
  EXPECT_TRUE(samebytes("standard output", c.out, r.out)) << c.name;
  EXPECT_TRUE(samebytes("diagnostics", c.err, r.err)) << c.name;
  EXPECT_EQ(c.status, r.status) << c.name;
  for (size_t i = 0; i < c.expect.size(); i++)
    EXPECT_TRUE(samebytes(c.expect[i].first.c_str(), c.expect[i].second, r.files[i].second))
        << c.name;
}

size_t occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

std::string casename(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  // Each run of other characters becomes one underscore, leading ones are dropped and trailing
  // ones trimmed; with index 3, "a b!" gives "3_a_b".
  for (char ch : info.param.name) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
      n += ch;
    else if (!n.empty() && n.back() != '_')
      n += '_';
  }
  while (!n.empty() && n.back() == '_') n.pop_back();
  // The index prefix keeps names unique even when cases share a name or its first 60 characters.
  return std::to_string(info.index) + "_" + n.substr(0, 60);
}

}  // namespace wemtest
