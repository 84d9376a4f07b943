// The hint for an unknown command: the commands and macros that its name may have meant, those
// one edit away (a letter added, dropped, changed, or two neighbours swapped) or equal to it
// but for case.
#include "driver/suggest.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/commands.h"
#include "core/core.h"
#include "lang/lang.h"

namespace wem {
namespace {

// More names than this are no hint.
constexpr size_t kMaxMeant = 3;

bool sameletters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool oneedit(const std::string& a, const std::string& b) {
  if (a == b) return false;
  if (a.size() > b.size()) return oneedit(b, a);
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) i++;
  if (a.size() + 1 == b.size()) return a.compare(i, std::string::npos, b, i + 1) == 0;
  if (a.size() != b.size()) return false;
  if (a.compare(i + 1, std::string::npos, b, i + 1) == 0) return true;
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.compare(i + 2, std::string::npos, b, i + 2) == 0;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); i++) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += "." + names[i];
  }
  return text;
}

}  // namespace

std::string meant(Run& r, const char* word) {
  std::string name = word;
  std::vector<std::string> known;
  for (size_t i = 0; commandname(i) != nullptr; i++) known.emplace_back(commandname(i));
  for (std::string& m : macronames(r)) known.push_back(std::move(m));
  std::sort(known.begin(), known.end());
  known.erase(std::unique(known.begin(), known.end()), known.end());
  for (const std::string& k : known)
    if (sameletters(k, name)) return "." + k;
  std::vector<std::string> near;
  for (const std::string& k : known)
    if (oneedit(k, name)) near.push_back(k);
  return near.size() > kMaxMeant ? "" : listed(near);
}

}  // namespace wem
