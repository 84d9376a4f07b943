// The regress tree: each tests/regress/<feature>/<case>.case is one end-to-end case, run as the
// test regress/<feature>.<case> (a character other than a letter or a digit becomes '_'). The
// header holds the one-line reason and the run's settings; beside it lie the standard input
// (.in), the expected output (.out) and diagnostics (.err), the files made before the run
// (.files/) and the files expected after it (.expect/). tests/regress/README.md shows the layout.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "testio.h"

namespace {

namespace fs = std::filesystem;
using wemtest::Case;
using wemtest::Files;

// What may lie beside a case's header, by the ending added to the case's name.
const char* const kParts[] = {".in", ".out", ".err", ".files", ".expect"};

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

// The files under a directory, by their paths inside it, in name order; none when it is absent.
Files tree(const fs::path& dir) {
  Files files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file())
      files.emplace_back(fs::relative(e.path(), dir).generic_string(), wemtest::readfile(e));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The settings of a header's lines after the reason; a line that is none of them fails the case.
void readsettings(std::istream& lines, Case& c) {
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(": ");
    std::string key = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    if (key == "args") {
      c.args = words(value);
    } else if (key == "status") {
      c.status = std::stoi(value);
    } else if (key == "stdin" && value == "pipe") {
      c.pipein = true;
    } else if (key == "epoch") {
      c.epoch = value;
    } else if (key == "absent") {
      c.expect.emplace_back(value, wemtest::kMissing);
    } else {
      ADD_FAILURE() << "not a setting: " << line;
    }
  }
}

Case loadcase(const fs::path& header) {
  Case c;
  std::istringstream lines(wemtest::readfile(header));
  std::getline(lines, c.name);
  readsettings(lines, c);
  std::string stem = (header.parent_path() / header.stem()).string();
  c.in = wemtest::readfile(stem + ".in");
  c.out = wemtest::readfile(stem + ".out");
  c.err = wemtest::readfile(stem + ".err");
  c.files = tree(stem + ".files");
  for (auto& file : tree(stem + ".expect")) c.expect.push_back(std::move(file));
  return c;
}

// The entries of a directory in name order.
std::set<fs::path> listing(const fs::path& dir) {
  std::set<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.insert(e.path());
  return entries;
}

std::string testname(std::string name) {
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class Regress : public ::testing::Test {
 public:
  explicit Regress(std::function<void()> body) : body_(std::move(body)) {}
  void TestBody() override { body_(); }

 private:
  std::function<void()> body_;
};

void addtest(const std::string& feature, const std::string& name, const fs::path& at,
             std::function<void()> body) {
  ::testing::RegisterTest(("regress/" + testname(feature)).c_str(), testname(name).c_str(), nullptr,
                          nullptr, at.c_str(), 1,
                          [body]() -> ::testing::Test* { return new Regress(body); });
}

// One test per case of a feature folder. A file that belongs to no case is a failing test of
// its own: a case whose header is missing would otherwise never run.
void addfeature(const fs::path& folder) {
  std::set<fs::path> entries = listing(folder);
  std::set<std::string> cases;
  for (const fs::path& p : entries) {
    if (p.extension() == ".case") cases.insert(p.stem().string());
  }
  std::string feature = folder.filename().string();
  for (const fs::path& p : entries) {
    std::string file = p.filename().string();
    if (p.extension() == ".case") {
      addtest(feature, p.stem().string(), p, [p] { wemtest::checkcase(loadcase(p)); });
      continue;
    }
    bool belongs = file == "README.md";
    for (const char* part : kParts) {
      size_t n = std::string(part).size();
      belongs = belongs || (file.size() > n && file.ends_with(part) &&
                            cases.count(file.substr(0, file.size() - n)) != 0);
    }
    if (!belongs) {
      addtest(feature, file, p, [p] { ADD_FAILURE() << p << " belongs to no case"; });
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (const fs::path& folder : listing(WEM_REGRESS_DIR)) {
    if (fs::is_directory(folder)) addfeature(folder);
  }
  return RUN_ALL_TESTS();
}
