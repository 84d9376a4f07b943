// Regress cases read from their files (see regresscase.h).
#include "e2e/regresscase.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "testio.h"

namespace wemtest {
namespace fs = std::filesystem;

namespace {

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
      files.emplace_back(fs::relative(e.path(), dir).generic_string(), readfile(e));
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
    } else if (key == "mac" && value == "lib") {
      c.maclib = true;
    } else if (key == "absent") {
      c.expect.emplace_back(value, kMissing);
    } else {
      ADD_FAILURE() << "not a setting: " << line;
    }
  }
}

}  // namespace

Case loadcase(const fs::path& header) {
  Case c;
  std::istringstream lines(readfile(header));
  std::getline(lines, c.name);
  readsettings(lines, c);
  std::string stem = (header.parent_path() / header.stem()).string();
  c.in = readfile(stem + ".in");
  c.out = readfile(stem + ".out");
  c.err = readfile(stem + ".err");
  c.files = tree(stem + ".files");
  for (auto& file : tree(stem + ".expect")) c.expect.push_back(std::move(file));
  return c;
}

}  // namespace wemtest
