// End-to-end runs: the formatter called in-process on arguments and a standard input, and cases
// as data (arguments, input files and standard input, and the expected standard output,
// diagnostics, files and exit status) checked byte for byte. A case runs in a fresh temporary
// directory, with the date pinned by SOURCE_DATE_EPOCH. The regress tree and the C++ tables of
// cases both come through here.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace wemtest {

using Files = std::vector<std::pair<std::string, std::string>>;

// The content expected of a file that must not be there after the run.
inline const std::string kMissing = "<missing>";

// A field left out of a case keeps its default: no arguments, empty streams, status 0.
struct Case {
  std::string name = {};               // what the case shows, one line
  std::vector<std::string> args = {};  // arguments after the program name
  std::string in = {};                 // standard input
  std::string out = {};                // expected standard output
  std::string err = {};                // expected diagnostics (standard error)
  int status = 0;                      // expected exit status
  Files files = {};                    // files made in the directory before the run
  Files expect = {};                   // files expected in the directory after the run
  bool pipein = false;                 // standard input is a pipe rather than a file
  std::string epoch = "1134886867";    // SOURCE_DATE_EPOCH: Sun Dec 18 06:21:07 2005 UTC
  bool maclib = false;                 // MAC names the project's lib folder (the packages)
};

// What one run produced.
struct Result {
  std::string out;
  std::string err;
  int status = 0;
  Files files;  // contents of the files named by the case's expect list
};

// One run in the current directory and environment, reading standard input from `in`; what it
// writes to standard output and diagnostics is read back.
Result runwem(const std::vector<std::string>& args, std::FILE* in);

// The same with a document as standard input, given from a temporary file.
Result runwem(const std::vector<std::string>& args, const std::string& doc);

// A case run in its own directory; the files it expects are read back.
Result runcase(const Case& c);

// Compares two byte strings; on a difference, reports the first differing byte with the
// bytes around it, escaped.
::testing::AssertionResult samebytes(const char* what, const std::string& expected,
                                     const std::string& actual);

// Runs a case and checks everything it expects.
void checkcase(const Case& c);

// How often a word occurs in a text, overlapping occurrences included.
size_t occurrences(const std::string& text, const std::string& word);

// Shows a case by its name in test reports.
inline void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class E2E : public ::testing::TestWithParam<Case> {};

std::string casename(const ::testing::TestParamInfo<Case>& info);

}  // namespace wemtest

// Defines a suite of end-to-end cases from an array of Case.
#define WEM_E2E_SUITE(suite, cases)       \
  class suite : public ::wemtest::E2E {}; \
  TEST_P(suite, Runs) {                   \
    ::wemtest::checkcase(GetParam());     \
  }                                       \
  INSTANTIATE_TEST_SUITE_P(Cases, suite, ::testing::ValuesIn(cases), ::wemtest::casename)
