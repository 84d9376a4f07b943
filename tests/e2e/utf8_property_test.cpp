// The contract of -u over every document at hand: for a document D in CP932 (the standard input
// and files of each regress case, and each example), `wem -u ARGS` on the UTF-8 form of D writes
// the UTF-8 form of what `wem ARGS` writes on D, and device output (through the shipped PostScript
// and PDF prologues, or a document's own JIS or fixed two-byte code) exactly the same bytes; the
// diagnostics are the same in UTF-8, and so are the status and the files the case expects. The
// examples are UTF-8 and D is made from them. A document whose CP932 bytes do not come back from
// UTF-8 unchanged (a byte CP932 does not use, or a character it has under two codes) has no UTF-8
// form to speak of and is skipped; so is a run whose plain output is no CP932 text (bytes written
// unchanged by .cw), for which there is no UTF-8 form to compare with. So is a document where a
// character of ambiguous width stands in Western text (next to a narrow letter or digit): -u sets
// it narrow, one column as a UTF-8 terminal shows it, where Shift-JIS has it wide.
//
// Then generated mixed text (Latin with accents, curly quotes, Japanese, emoji, combining
// marks), filled and justified at random line lengths: no user-perceived character is split
// across lines, the characters come out in order with nothing lost, and every line's columns,
// measured by the reference of e2e/unicoderef.h, are within the line length, and exactly the
// line length on a justified line.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/regresscase.h"
#include "e2e/runner.h"
#include "e2e/unicoderef.h"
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

// True when the UTF-8 text has a CP932 character of ambiguous width in Western text.
bool westernambiguous(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::u32string line = wemtest::codepoints(text.substr(start, end - start));
    std::vector<bool> w = wemtest::western(line);
    for (size_t i = 0; i < line.size(); i++) {
      if (w[i] && wemtest::cp932ambiguous(line[i])) return true;
    }
    start = end + 1;
  }
  return false;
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
  bool western = westernambiguous(u.in);
  for (const auto& [name, text] : u.files) western = western || westernambiguous(text);
  if (western) GTEST_SKIP() << "an ambiguous character in Western text is narrow with -u only";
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

// Generated mixed text. Words of each kind, picked at random.
const char* const kLatin[] = {
    "the",
    "owners",
    "said",
    "caf\xC3\xA9",
    "r\xC3\xA9sum\xC3\xA9",
    "Z\xC3\xBCrich",
    "na\x69\xCC\x88ve",
    "e\xCC\x81t\xC3\xA9",
    "don\xE2\x80\x99t",
    "we\xE2\x80\x99ll",
    "\xE2\x80\x9CHello\xE2\x80\x9D",
    "5\xC2\xB0"
    "C",
    "\xC2\xB1"
    "2",
    "3\xC3\x97"
    "4",
    "\xE2\x80\x94",
    "a\xC3\xB1o.",
    "\xC3\x86r\xC3\xB8",
    "\xCE\xB1\xCE\xB2\xCE\xB3",
};
const char* const kJapanese[] = {
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",              // 日本語
    "\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82",              // です。
    "\xE3\x80\x8C\xE5\xBC\x95\xE7\x94\xA8\xE3\x80\x8D",  // 「引用」
    "\xE3\x80\x8C\xE2\x80\x9C\xE5\xBC\x95\xE7\x94\xA8\xE2\x80\x9D\xE3\x80\x8D",
    "10\xE6\x99\x82\xE3\x80\x9C"
    "18\xE6\x99\x82",                                                // 10時〜18時
    "\xE3\x81\xA7\xE3\x81\x99\xE2\x80\x94\xE2\x80\x94\xE3\x81\x94",  // です——ご
    "\xE8\xA6\x8B\xE3\x81\xA6\xE2\x80\xA6",                          // 見て…
};
const char* const kEmoji[] = {
    "\xF0\x9F\x99\x82",                  // 🙂
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",  // 👍 with a skin tone
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",  // family
    "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",                                          // a flag
};

template <size_t n>
const char* pick(std::mt19937& g, const char* const (&words)[n]) {
  return words[std::uniform_int_distribution<size_t>(0, n - 1)(g)];
}

std::string mixedtext(std::mt19937& g) {
  std::string doc;
  int lines = std::uniform_int_distribution<int>(3, 8)(g);
  for (int l = 0; l < lines; l++) {
    int words = std::uniform_int_distribution<int>(2, 10)(g);
    for (int w = 0; w < words; w++) {
      int kind = std::uniform_int_distribution<int>(0, 9)(g);
      if (w > 0) doc += " ";
      doc += kind < 6 ? pick(g, kLatin) : kind < 9 ? pick(g, kJapanese) : pick(g, kEmoji);
    }
    doc += "\n";
  }
  return doc;
}

// The clusters of a text that are no spaces, line by line, each with whether it stands in
// Western text on its line.
struct Cluster {
  std::u32string text;
  bool western;
};
std::vector<std::vector<Cluster>> linesofclusters(const std::string& text) {
  std::vector<std::vector<Cluster>> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::u32string line = wemtest::codepoints(text.substr(start, end - start));
    std::vector<bool> w = wemtest::western(line);
    out.emplace_back();
    size_t at = 0;
    for (const std::u32string& c : wemtest::clusters(line)) {
      if (c != U" ") out.back().push_back({c, w[at]});
      at += c.size();
    }
    start = end + 1;
  }
  return out;
}

TEST(Utf8Mixed, ClustersWholeInOrderAndLinesMeasured) {
  std::mt19937 g(20261218);
  for (int round = 0; round < 150; round++) {
    std::string doc = mixedtext(g);
    int ll = std::uniform_int_distribution<int>(12, 40)(g);
    bool justify = std::uniform_int_distribution<int>(0, 1)(g) == 1;
    SCOPED_TRACE("round " + std::to_string(round) + ", .ll " + std::to_string(ll) +
                 (justify ? ", justified:\n" : ":\n") + doc);
    Result r =
        wemtest::runwem({"-u", "-t", justify ? "-ju" : "-nj", "-ll", std::to_string(ll)}, doc);
    ASSERT_EQ(0, r.status);
    ASSERT_EQ("", r.err);
    std::vector<Cluster> in;
    for (const auto& line : linesofclusters(doc)) in.insert(in.end(), line.begin(), line.end());
    std::vector<std::vector<Cluster>> out = linesofclusters(r.out);
    std::vector<std::string> text;
    for (size_t at = 0; at < r.out.size();) {
      size_t end = r.out.find('\n', at);
      text.push_back(r.out.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(text.size(), out.size());
    size_t next = 0;
    for (size_t l = 0; l < out.size(); l++) {
      // Spaces are one column each; a cluster has the columns of its first character, an
      // ambiguous one as the line it was written on decides.
      int columns = static_cast<int>(std::count(text[l].begin(), text[l].end(), ' '));
      for (const Cluster& c : out[l]) {
        ASSERT_LT(next, in.size()) << "more characters out than in";
        ASSERT_EQ(wemtest::utf8text(in[next].text), wemtest::utf8text(c.text))
            << "output line " << l << " holds a cut or changed character";
        columns += wemtest::clustercolumns(c.text, in[next].western);
        next++;
      }
      EXPECT_LE(columns, ll) << "output line " << l;
      bool gap = text[l].find(' ', text[l].find_first_not_of(' ')) != std::string::npos;
      if (justify && gap && l + 1 < out.size()) EXPECT_EQ(ll, columns) << "output line " << l;
    }
    EXPECT_EQ(in.size(), next) << "characters lost";
  }
}

}  // namespace
