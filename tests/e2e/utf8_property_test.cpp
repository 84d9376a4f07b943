// The contract of -u over every document at hand: for a document D in CP932 (the standard input
// and files of each regress case, and each example), `wem -u ARGS` on the UTF-8 form of D writes
// the UTF-8 form of what `wem ARGS` writes on D, and device output (through the shipped PostScript
// and PDF prologues, or a document's own JIS or fixed two-byte code) exactly the same bytes; the
// diagnostics are the same in UTF-8, and so are the status and the files the case expects. The
// examples are UTF-8 and D is made from them. A document whose CP932 bytes do not come back from
// UTF-8 unchanged (a byte CP932 does not use, or a character it has under two codes) has no UTF-8
// form to speak of and is skipped; so is a run whose plain output is no CP932 text (bytes written
// unchanged by .cw), for which there is no UTF-8 form to compare with.
#include <iconv.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/regresscase.h"
#include "e2e/runner.h"
#include "testio.h"

namespace {

namespace fs = std::filesystem;
using wemtest::Case;
using wemtest::Result;

// The text in another code, or none when the converter cannot take all of it.
std::optional<std::string> convert(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(4 * text.size() + 4, '\0');
  char* in = const_cast<char*>(text.data());
  char* at = out.data();
  size_t inleft = text.size();
  size_t outleft = out.size();
  bool ok = iconv(cd, &in, &inleft, &at, &outleft) != static_cast<size_t>(-1) && inleft == 0;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - outleft);
  return out;
}

std::optional<std::string> utf8(const std::string& cp932) {
  return convert("UTF-8", "CP932", cp932);
}

// The UTF-8 form of a CP932 text that comes back from it unchanged.
std::optional<std::string> utf8form(const std::string& cp932) {
  std::optional<std::string> u = utf8(cp932);
  if (!u || convert("CP932", "UTF-8", *u) != cp932) return std::nullopt;
  return u;
}

struct Document {
  std::string name;
  Case cp932;  // the document D: the arguments, standard input and files of a run
};

void PrintTo(const Document& d, std::ostream* os) {
  *os << d.name;
}

// Regress documents whose own output is device code, which -u leaves as it is.
const std::set<std::string> kDeviceCoded = {
    "output/fixed-two-byte",
    "output/printer-jis",
    "output/pdf-text-objects",
    "output/postscript-cr-and-attr",
    "output/postscript-double-byte",
    "output/postscript-page-comments",
    "output/postscript-string-escapes",
};

// A name fit for a test.
std::string testname(const std::string& path) {
  std::string n;
  for (char ch : path) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

// The regress cases that read a document (standard input or files), and the examples, each
// formatted with and without pages.
std::vector<Document> documents() {
  std::vector<Document> docs;
  std::set<fs::path> headers;
  for (const auto& e : fs::recursive_directory_iterator(WEM_REGRESS_DIR)) {
    if (e.path().extension() == ".case") headers.insert(e.path());
  }
  for (const fs::path& h : headers) {
    Case c = wemtest::loadcase(h);
    if (c.in.empty() && c.files.empty()) continue;
    docs.push_back({fs::relative(h, WEM_REGRESS_DIR).replace_extension().generic_string(), c});
  }
  std::set<fs::path> examples;
  for (const auto& e : fs::directory_iterator(fs::path(WEM_SOURCE_DIR) / "examples")) {
    if (e.path().extension() == ".txt") examples.insert(e.path());
  }
  for (const fs::path& p : examples) {
    // A byte of the example that CP932 lacks leaves the file as it is, and the document is
    // skipped below.
    std::string text = wemtest::readfile(p);
    std::string doc = convert("CP932", "UTF-8", text).value_or(std::string(1, '\xFF'));
    std::string name = p.filename().string();
    for (const char* pages : {"", "-t"}) {
      Case c;
      if (*pages) c.args.push_back(pages);
      c.args.push_back(name);
      c.files = {{name, doc}};
      docs.push_back({"examples/" + name + (*pages ? " -t" : ""), c});
    }
  }
  return docs;
}

// True when the arguments name an input, so that standard input is not read without "-".
bool hasinputs(const std::vector<std::string>& args) {
  static const std::set<std::string> valued = {"-o", "-O", "-r", "-b", "-e", "-ll", "-pl", "-wk"};
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    if (a == "-x" || a == "-" || a[0] != '-') return true;
    if (valued.count(a)) i++;
  }
  return false;
}

// The ways each document is formatted: its own arguments, and the same after a prologue.
struct Way {
  const char* name;
  const char* prologue;  // in lib/, or none
};
const Way kWays[] = {{"plain", nullptr}, {"PostScript", "ps.mac"}, {"PDF", "pdf.mac"}};

Case withargs(Case c, const Way& way, bool u) {
  std::vector<std::string> args;
  if (u) args.push_back("-u");
  if (way.prologue) {
    args.push_back("-p");
    args.push_back((fs::path(WEM_SOURCE_DIR) / "lib" / way.prologue).string());
    if (!hasinputs(c.args)) c.args.push_back("-");
  }
  args.insert(args.end(), c.args.begin(), c.args.end());
  c.args = args;
  return c;
}

class Utf8Property : public ::testing::TestWithParam<Document> {};

TEST_P(Utf8Property, SameDocumentInUtf8) {
  const Case& d = GetParam().cp932;
  bool coded = kDeviceCoded.count(GetParam().name) != 0;
  Case u = d;
  std::optional<std::string> in = utf8form(d.in);
  if (!in) GTEST_SKIP() << "standard input has no UTF-8 form";
  u.in = *in;
  for (auto& [name, text] : u.files) {
    std::optional<std::string> n = utf8form(name);
    std::optional<std::string> t = utf8form(text);
    if (!n || !t) GTEST_SKIP() << name << " has no UTF-8 form";
    name = *n;
    text = *t;
  }
  int compared = 0;
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Result r0 = wemtest::runcase(withargs(d, way, false));
    Result r1 = wemtest::runcase(withargs(u, way, true));
    bool device = coded || way.prologue != nullptr;
    auto plain = [device](const std::string& text) { return device ? text : utf8(text); };
    std::optional<std::string> out = plain(r0.out);
    std::optional<std::string> err = utf8(r0.err);
    if (!out || !err) continue;  // bytes that are no CP932 text: nothing to compare with
    compared++;
    EXPECT_TRUE(wemtest::samebytes("standard output", *out, r1.out));
    EXPECT_TRUE(wemtest::samebytes("diagnostics", *err, r1.err));
    EXPECT_EQ(r0.status, r1.status);
    for (size_t i = 0; i < r0.files.size(); i++) {
      std::optional<std::string> f = plain(r0.files[i].second);
      ASSERT_TRUE(f.has_value()) << r0.files[i].first;
      EXPECT_TRUE(wemtest::samebytes(r0.files[i].first.c_str(), *f, r1.files[i].second));
    }
  }
  if (compared == 0) GTEST_SKIP() << "no output in CP932 text";
}

INSTANTIATE_TEST_SUITE_P(Documents, Utf8Property, ::testing::ValuesIn(documents()),
                         [](const ::testing::TestParamInfo<Document>& info) {
                           return testname(info.param.name);
                         });

}  // namespace
