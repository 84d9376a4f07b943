// The expression evaluator, the variables it reads and writes, numeric arguments, and the parts
// of escape expansion that a plain run cannot show (the attribute escape, the cut at 1024 bytes).
// Each case runs on a fresh run state with one environment; warnings are read back from the
// diagnostics stream (no source is open, so they carry no position).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "lang/lang.h"
#include "testio.h"

namespace {

const std::string underflow = "wem 2.233: (32)<evalexpr popv() stack underflow.>\n";
const std::string popounderflow = "wem 2.233: (32)<evalexpr popo() stack underflow.>\n";
const std::string byzero = "wem 2.233: (26)<evalexpr division by zero.>\n";
const std::string constant = "wem 2.233: (24)<can't store to CONSTANT.>\n";

class Lang : public ::testing::Test {
 protected:
  wem::Run r;
  wem::FormatEnv env{};
  char line[wem::kLineSize] = "";

  void SetUp() override {
    r.io.diag = std::tmpfile();
    wem::initeval(r);
    setupenv(env);
    r.envs.cur = r.envs.top = &env;
    r.envs.live = 1;
  }
  void TearDown() override {
    std::fclose(r.io.diag);
    wem::freeallmem(r);
  }
  void setupenv(wem::FormatEnv& e) {
    e.line = line;
    e.ll = 72;
    e.pl = 66;
    e.mode = wem::kModeFi | wem::kModeJu;
    e.pn = 1;
    e.ti = -1;
  }
  // What was written to the diagnostics stream since the last call.
  std::string diag() {
    std::string s = wemtest::readall(r.io.diag);
    std::fclose(r.io.diag);
    r.io.diag = std::tmpfile();
    return s;
  }
  int32_t eval(const char* text) { return wem::evalexpr(r, text); }
};

struct ExprCase {
  const char* text;
  int32_t value;
  std::string diag;
};

TEST_F(Lang, EvaluatesOperatorsWithPrecedenceAndWarnings) {
  const ExprCase cases[] = {
      {"1+2*3", 7, ""},
      {"(1+2)*3", 9, ""},
      {"10-4-3", 3, ""},  // left-associative
      {"2*3%4", 2, ""},
      {"7/2", 3, ""},
      {"7%3", 1, ""},
      {"3>=3 && 2<=1 || 5>4", 1, ""},
      {"6&3|8", 10, ""},
      {"2>1==1<2", 1, ""},
      {"!!5", 1, ""},
      {"~5", -6, ""},
      {"!0+1", 2, ""},
      {"  x  ", 0, ""},  // an unset variable reads 0
      // No unary minus: the missing left operand underflows and reads 0.
      {"-5", -5, underflow},
      {"-7/2", -3, underflow},
      {"-7%3", -1, underflow},
      {"7/-2", -2, underflow},  // 0 / 7, then 0 - 2
      {"1/0", 0, byzero},
      {"5%0", 0, byzero},
      {"3=4", 3, constant},
      {"(1+2", 0, "wem 2.233: (0)<>\ninvalid operation. op=110 \n" + underflow},
      {"1+2)", 3, popounderflow},
      {"5 # 3", 5, ""},  // scanning stops at the first character that starts no token
      {"0x10", 0, ""},
      {"012", 12, ""},
      {"12ab", 12, ""},
      {"7\n+1", 7, ""},  // the expression ends at a newline
      {"", 0, "wem 2.233: (0)<>\nevalexpr fomula error.          unknown token \n"},
      {" #1\n", 0, "wem 2.233: (0)<>\nevalexpr fomula error.  #1\n         unknown token \n"},
      // 32-bit wrap-around, without overflow traps.
      {"2147483647+1", INT32_MIN, ""},
      {"4294967297", 1, ""},
      {"65536*65536", 0, ""},
      {"(0-2147483647-1)/(0-1)", INT32_MIN, ""},
      {"(0-2147483647-1)%(0-1)", 0, ""},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.text);
    wem::initeval(r);  // each case starts from empty stacks
    EXPECT_EQ(c.value, eval(c.text));
    EXPECT_EQ(c.diag, diag());
  }
}

TEST_F(Lang, AssignmentsStoreAndYieldTheStoredValue) {
  EXPECT_EQ(3, eval("a=b=3"));  // right-associative
  EXPECT_EQ(3, wem::getvar(r, "a"));
  EXPECT_EQ(3, wem::getvar(r, "b"));
  EXPECT_EQ(2, eval("x+=2"));
  EXPECT_EQ(10, eval("x*=5"));
  EXPECT_EQ(9, eval("x-=1"));
  EXPECT_EQ(4, eval("x/=2"));
  EXPECT_EQ(3, eval("y=1+2"));
  EXPECT_EQ("", diag());
  EXPECT_EQ(0, eval("x/=0"));
  EXPECT_EQ(0, wem::getvar(r, "x"));
  EXPECT_EQ(byzero, diag());
  // Both operands of && and || are computed, with their assignments.
  EXPECT_EQ(0, eval("0&&(p=4)"));
  EXPECT_EQ(1, eval("1||(q=5)"));
  EXPECT_EQ(4, wem::getvar(r, "p"));
  EXPECT_EQ(5, wem::getvar(r, "q"));
  // The value of an assignment to attr is the masked value.
  eval("attrmask=12");
  EXPECT_EQ(3, eval("attr=15"));
  EXPECT_EQ(3u, env.attr);
  EXPECT_EQ("", diag());
}

TEST_F(Lang, LeftoverValuesFeedLaterExpressions) {
  EXPECT_EQ(2, eval("1 2"));
  EXPECT_EQ(-4, eval("-5"));  // 1 - 5: the leftover is the left operand
  EXPECT_EQ("", diag());
  EXPECT_EQ(-5, eval("-5"));
  EXPECT_EQ(underflow, diag());
}

TEST_F(Lang, StackOverflowEndsTheRun) {
  struct {
    std::string token;
    std::string message;
  } cases[] = {
      {"1 ", "(32)<evalexpr pushv() stack overflow.>"},
      {"v ", "(33)<evalexpr pushvn() stack overflow.>"},
      {"(", "(32)<evalexpr pusho() stack overflow.>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    wem::initeval(r);
    std::string text;
    for (int i = 0; i <= wem::kStackSize; i++) text += c.token;
    std::snprintf(line, sizeof line, ".ex\n");
    try {
      eval(text.c_str());
      ADD_FAILURE() << "no fatal error";
    } catch (const wem::FatalExit& e) {
      EXPECT_EQ(1, e.code);
    }
    EXPECT_EQ("wem 2.233: " + c.message + "\ninput buffer: (4)<.ex\\x0A>\n", diag());
  }
}

TEST_F(Lang, BuiltinNamesReadTheEnvironmentsAndSettings) {
  wem::FormatEnv inner{};
  setupenv(inner);
  inner.ll = 30;
  inner.in = 4;
  inner.pn = 7;
  inner.cl = 2;
  inner.mode = wem::kModeTx | wem::kModePad;
  env.cl = 12;
  r.envs.cur = &inner;
  r.envs.live = 2;
  r.page.pagenum = 5;
  struct {
    const char* name;
    int32_t value;
  } cases[] = {{"ll", 30},     {"in", 4},    {"pn", 7},      {"cl", 2},     {"pl", 66},
               {"hll", 72},    {"hcl", 12},  {"fi", 0},      {"ju", 0},     {"tx", 1},
               {"mode", 0x21}, {"pagec", 2}, {"pagenum", 5}, {"pdfkj", -1}, {"argc", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.value, wem::getvar(r, c.name)) << c.name;

  wem::setvar(r, "ll", 40);
  wem::setvar(r, "mode", 0x18);
  wem::setvar(r, "it", 9);
  EXPECT_EQ(40, inner.ll);
  EXPECT_EQ(72, env.ll);
  EXPECT_EQ(0x18u, inner.mode);
  EXPECT_EQ(9, r.vars.it);
  // Read-only names store a global that reading never reaches.
  wem::setvar(r, "fi", 0);
  wem::setvar(r, "hll", 5);
  EXPECT_EQ(1, wem::getvar(r, "fi"));
  EXPECT_EQ(72, wem::getvar(r, "hll"));
  ASSERT_NE(nullptr, wem::findvar(r, "fi"));
  EXPECT_EQ(0, wem::findvar(r, "fi")->value);
}

TEST_F(Lang, ArgcCountsTheMacroArgumentsUpToTheFirstAbsentOne) {
  char a[] = "a", b[] = "b", c[] = "c", all[] = "a b c";
  char* args[wem::kArgCount] = {all, a, b, c};
  args[5] = a;  // after a gap: not counted
  wem::Source source{};
  source.args = args;
  r.sources.cur = &source;
  EXPECT_EQ(3, wem::getvar(r, "argc"));
  source.args = nullptr;
  EXPECT_EQ(0, wem::getvar(r, "argc"));
  r.sources.cur = nullptr;
}

TEST_F(Lang, AttrIsStoredWithTheMaskApplied) {
  struct {
    int32_t mask;
    int32_t value;
    int32_t stored;
  } cases[] = {
      {12, 15, 3},
      {3, 3, 3},  // underline and bold are never masked
      {0x10000, 0x10003, 3},
      {0, 0x18001, 0x18001},
  };
  for (const auto& c : cases) {
    wem::setvar(r, "attrmask", c.mask);
    EXPECT_EQ(c.stored, wem::setvar(r, "attr", c.value)) << "mask " << c.mask;
    EXPECT_EQ(c.stored, wem::getvar(r, "attr")) << "mask " << c.mask;
  }
}

// Each output setting is stored in its own field of the device, where the output reads it, and
// reads back from there. Built-in names share buckets of the global table's hash: a global name
// in a built-in's bucket is still a global.
TEST_F(Lang, DeviceSettingsHaveOneFieldEachAndBucketsStayShared) {
  const struct {
    const char* name;
    int32_t wem::Device::*field;
  } settings[] = {
      {"attrmask", &wem::Device::attrmask}, {"printer", &wem::Device::printer},
      {"outcode", &wem::Device::outcode},   {"putlc", &wem::Device::putlc},
      {"putcc", &wem::Device::putcc},       {"pdfmode", &wem::Device::pdfmode},
      {"pdfkj", &wem::Device::pdfkj},       {"pdf_objno", &wem::Device::pdfobjno},
      {"kjmode", &wem::Device::kjmode},
  };
  int32_t value = 100;
  for (const auto& s : settings) {
    ++value;
    EXPECT_EQ(value, wem::setvar(r, s.name, value)) << s.name;
  }
  value = 100;
  for (const auto& s : settings) {
    ++value;
    EXPECT_EQ(value, r.dev.*s.field) << s.name;
    EXPECT_EQ(value, wem::getvar(r, s.name)) << s.name;
    EXPECT_EQ(nullptr, wem::findvar(r, s.name)) << s.name;
  }

  const struct {
    const char* global;
    const char* builtin;
    int32_t builtinvalue;
  } neighbours[] = {{"nf", "attr", 0}, {"ct", "putcc", 105}, {"kt", "outcode", 103}};
  for (const auto& n : neighbours) {
    ASSERT_EQ(wem::hashname(n.builtin), wem::hashname(n.global)) << n.global;
    EXPECT_EQ(0, wem::getvar(r, n.global)) << n.global;
    EXPECT_EQ(7, wem::setvar(r, n.global, 7)) << n.global;
    EXPECT_EQ(7, wem::getvar(r, n.global)) << n.global;
    ASSERT_NE(nullptr, wem::findvar(r, n.global)) << n.global;
    EXPECT_EQ(n.builtinvalue, wem::getvar(r, n.builtin)) << n.builtin;
  }
}

TEST_F(Lang, LocalsBelongToTheCurrentEnvironment) {
  wem::FormatEnv other{};
  setupenv(other);
  EXPECT_EQ(4, wem::setvar(r, "_a", 4));
  wem::setvar(r, "_a", 6);
  EXPECT_EQ(6, wem::getvar(r, "_a"));
  EXPECT_EQ(nullptr, wem::findvar(r, "_a"));
  r.envs.cur = &other;
  EXPECT_EQ(0, wem::getvar(r, "_a"));
  wem::setvar(r, "_a", 9);
  r.envs.cur = &env;
  EXPECT_EQ(6, wem::getvar(r, "_a"));
  wem::freelocals(r, &env);
  EXPECT_EQ(nullptr, env.locals);
  EXPECT_EQ(0, wem::getvar(r, "_a"));
  // Without a current environment nothing is read or stored.
  r.envs.cur = nullptr;
  EXPECT_EQ(5, wem::setvar(r, "_b", 5));
  EXPECT_EQ(5, wem::setvar(r, "ll", 5));
  EXPECT_EQ(0, wem::getvar(r, "_b"));
  EXPECT_EQ(0, wem::getvar(r, "ll"));
  EXPECT_EQ(72, env.ll);
  r.envs.cur = &env;
}

TEST_F(Lang, GlobalsSharingABucketKeepTheirValues) {
  ASSERT_EQ(wem::hashname("aa"), wem::hashname("qh"));
  EXPECT_EQ(0, wem::getvar(r, "aa"));
  EXPECT_EQ(nullptr, wem::findvar(r, "aa"));  // reading does not create
  r.settings.debug = -1;
  wem::setvar(r, "aa", 1);
  wem::setvar(r, "qh", 2);
  wem::setvar(r, "aa", 3);
  r.settings.debug = 0;
  wem::setvar(r, "Qh", 4);
  EXPECT_EQ(3, wem::getvar(r, "aa"));
  EXPECT_EQ(2, wem::getvar(r, "qh"));
  EXPECT_EQ(4, wem::getvar(r, "Qh"));
  std::string d = diag();
  const std::string trace = "setvar: entry chained.\n";
  size_t at = d.find(trace);
  ASSERT_NE(std::string::npos, at);
  EXPECT_EQ(std::string::npos, d.find(trace, at + 1));  // only the second name is chained
}

TEST_F(Lang, NumericArguments) {
  struct {
    const char* text;
    int32_t target;
    int32_t value;
    std::string diag;
  } cases[] = {
      {"+2", 7, 2, ""},
      {"-2", 3, 2, ""},
      {"2*3", 6, 6, ""},
      {nullptr, 5, 0, ""},
      {"--3", 8, -3, underflow},  // the expression after the sign is -3
      {"\n", 5, 0, "wem 2.233: (0)<>\nevalexpr fomula error. \n         unknown token \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "none");
    int32_t target = 5;
    EXPECT_EQ(c.value, wem::numarg(r, &target, c.text));
    EXPECT_EQ(c.target, target);
    EXPECT_EQ(c.diag, diag());
  }
  EXPECT_EQ(4, wem::numarg(r, nullptr, "+4"));
}

TEST_F(Lang, AttributeEscapeNeedsTheDeviceBitAndObeysTheMask) {
  char out[wem::kLineSize];
  wem::setvar(r, "attrmask", 0x1800C);
  EXPECT_STREQ("ab", wem::evallabel(r, out, "a%t(15)b"));
  env.mode |= wem::kModeDevice;
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"%t(15)", "\v00000003"},
      {"%t(65551)", "\v00010003"},  // bits from 0x8000 up always pass
      {"%t(32772)", "\v00008000"},
      {"%t(0-1)", "\vFFFFFFF3"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.expected, wem::evallabel(r, out, c.text)) << c.text;
}

TEST_F(Lang, ExpansionStopsAt1024BytesWithoutSplittingAPair) {
  char out[wem::kLineSize + 8];
  std::memset(out, 'Z', sizeof out);
  std::string text(1023, 'a');
  wem::evallabel(r, out,
                 (text + "\x88\xEA"
                         "b")
                     .c_str());
  EXPECT_EQ(text, std::string(out));
  wem::evallabel(r, out,
                 (std::string(1022, 'a') + "\x88\xEA"
                                           "b")
                     .c_str());
  EXPECT_EQ(std::string(1022, 'a') + "\x88\xEA", std::string(out));
  // Escapes past the cut are still evaluated for their assignments.
  wem::evallabel(r, out, (std::string(1030, 'a') + "%(q=7)%s-(99999999)").c_str());
  EXPECT_EQ(std::string(1024, 'a'), std::string(out));
  EXPECT_EQ(7, wem::getvar(r, "q"));
  EXPECT_EQ('Z', out[wem::kLineSize]);
  EXPECT_STREQ("", wem::evallabel(r, out, nullptr));
}

}  // namespace
