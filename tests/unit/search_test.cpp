// The lookup of searched source names through directory lists, observed by which file opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lang/lang.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory made current for the test; the variables the lookup reads are cleared
// before and put back after.
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    char pattern[] = "/tmp/wemsearch.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
    fs::current_path(dir_);
    if (const char* p = std::getenv("PATH")) path_ = p, hadpath_ = true;
    for (const char* v : kVars) unsetenv(v);
    unsetenv("PATH");
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    for (const char* v : kVars) unsetenv(v);
    if (hadpath_) setenv("PATH", path_.c_str(), 1);
  }

  static void make(const std::string& name, const std::string& text) {
    fs::path p(name);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  // The content of the opened file, or "none".
  static std::string content(std::FILE* f) {
    if (!f) return "none";
    char buf[256] = {};
    std::string s = std::fgets(buf, sizeof buf, f) ? buf : "";
    std::fclose(f);
    return s;
  }

  static constexpr const char* kVars[] = {"TXT", "MAC", "D", "C"};
  fs::path old_, dir_;
  std::string path_;
  bool hadpath_ = false;
};

TEST_F(Search, PathListCandidates) {
  make("dirB/f.txt", "B");
  make("dirB\\f.txt", "backslash");  // a plain file name on this system
  make("dirC\\a\\b.txt", "rewritten");
  make("d:dirB/f.txt", "drive");
  make("long/" + std::string(200, 'e') + "/" + std::string(200, 'e') + "/f.txt", "deep");
  struct Row {
    std::string list, name, expected;
  };
  const Row rows[] = {
      {"dirA;;dirB", "f.txt", "B"},  // the empty element is skipped
      {"dirA:dirB", "f.txt", "B"},   // ":" separates elements
      {"dirB/", "f.txt", "B"},
      {"dirA", "f.txt", "none"},
      {"", "f.txt", "none"},
      {";;", "f.txt", "none"},
      // The last separator seen in the list is used for every later candidate.
      {"x\\y;dirB", "f.txt", "backslash"},
      // Separators inside the name are rewritten too.
      {"dirC\\", "a/b.txt", "rewritten"},
      // One letter before ":" is a drive prefix and stays in the element.
      {"d:dirB", "f.txt", "drive"},
      // An element of any length is tried, and the search goes on after it.
      {std::string(248, 'd') + ";dirB", "f.txt", "B"},
      {std::string(249, 'd') + ";dirB", "f.txt", "B"},
      {std::string(5000, 'd') + ":dirA;dirB", "f.txt", "B"},
      {"long/" + std::string(200, 'e') + "/" + std::string(200, 'e') + ";dirB", "f.txt", "deep"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.expected, content(wem::searchpath(row.list.c_str(), row.name.c_str(), "r")))
        << row.list.substr(0, 40) << " / " << row.name;
  }
}

TEST_F(Search, FindfileOrder) {
  make("here.txt", "cwd");
  make("dirT/f.txt", "by TXT");
  make("dirM/style.macro", "by MAC");
  make("dirC/a.b.c", "by C");
  make("dirP/noext", "by PATH");
  make("dirP/f.txt", "by PATH");
  make("dirD/dir.d/file", "by D");
  make("dirP/.hidden", "by PATH");
  setenv("TXT", "dirT", 1);
  setenv("MAC", "dirM", 1);
  setenv("C", "dirC", 1);
  setenv("D", "dirD", 1);
  setenv("PATH", "dirP", 1);
  struct Row {
    const char* name;
    const char* expected;
    const char* why;
  };
  const Row rows[] = {
      {"here.txt", "cwd", "the name as written comes first"},
      {"f.txt", "by TXT", "then the extension's variable, before PATH"},
      {"style.macro", "by MAC", "an extension is at most three characters"},
      {"a.b.c", "by C", "the last extension counts"},
      {"noext", "by PATH", "no extension: PATH only"},
      {"dir.d/file", "by D", "a slash does not end the scan"},
      {"dir.d\\file", "none", "a backslash ends it: no extension, and PATH lacks the file"},
      {".hidden", "none", "a name beginning with a dot is never searched"},
      {"./noext", "none", "nor one beginning with ./ though PATH has it"},
      {"/nonexistent-wem/noext", "none", "nor an absolute one"},
      {"x:noext", "none", "nor one with a drive prefix"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.expected, content(wem::findfile(row.name, "r", "")))
        << row.name << ": " << row.why;
  }
}

TEST_F(Search, FindfileFallsBackToPath) {
  make("dirP/f.txt", "by PATH");
  setenv("TXT", "dirT", 1);  // names a directory without the file
  setenv("PATH", "dirP", 1);
  EXPECT_EQ("by PATH", content(wem::findfile("f.txt", "r", "")));
  unsetenv("PATH");
  EXPECT_EQ("none", content(wem::findfile("f.txt", "r", "")));
}

TEST_F(Search, FindfileTriesThePrologueDirectoryLast) {
  make("dirP/ps.mac", "by PATH");
  make("share/ps.mac", "installed");
  make("share/pdf.mac", "installed");
  unsetenv("MAC");
  setenv("PATH", "dirP", 1);
  EXPECT_EQ("by PATH", content(wem::findfile("ps.mac", "r", "share")));
  EXPECT_EQ("installed", content(wem::findfile("pdf.mac", "r", "share")));
  EXPECT_EQ("none", content(wem::findfile("pdf.mac", "r", "")));
}

// The places a name found nowhere was looked for, as the message lists them: the lists split as
// the walk splits them, in the walk's order, the shipped directory last.
TEST_F(Search, SearchedPlacesFollowTheOrderOfTheWalk) {
  setenv("MAC", "dirM;d:\\lib:;x", 1);
  setenv("PATH", "dirP:/usr/p", 1);
  struct Row {
    const char* name;
    const char* shipped;
    std::string expected;
  };
  const Row rows[] = {
      {"ps.mac", "share", "., dirM, d:\\lib, x, dirP, /usr/p, share"},
      {"notes", "share", "., dirP, /usr/p, share"},  // no extension: PATH only
      {"f.txt", "", "., dirP, /usr/p"},              // TXT unset, no shipped directory
      {"./ps.mac", "share", ""},                     // never searched
      {"/abs/ps.mac", "share", ""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.expected, wem::searchedplaces(row.name, row.shipped)) << row.name;
  // A long element is listed like any other, and the walk goes on after it, as the search does.
  setenv("MAC", (std::string(250, 'd') + ";dirM").c_str(), 1);
  EXPECT_EQ("., " + std::string(250, 'd') + ", dirM, dirP, /usr/p, share",
            wem::searchedplaces("ps.mac", "share"));
}

}  // namespace
