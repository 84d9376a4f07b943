// The output layer below the formatter: JIS conversion, the attribute scan of a line, the single
// fast write of plain lines against the cell-by-cell pass, and where putline sends a line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "buffers/buffers.h"
#include "core/core.h"
#include "lang/lang.h"
#include "output/output.h"
#include "testio.h"

namespace {

using namespace std::string_literals;

struct JisCase {
  unsigned char s1, s2, j1, j2;
};

TEST(JisCode, ConvertsShiftJisCells) {
  const JisCase cases[] = {
      {0x81, 0x40, 0x21, 0x21},  // the full-width space: first cell of the first row
      {0x82, 0xA0, 0x24, 0x22},  // second byte in the upper half: the even row
      {0x88, 0x9F, 0x30, 0x21},  // first cell of an even row
      {0x88, 0xFC, 0x30, 0x7E},  // last cell of an even row
      {0x81, 0x7E, 0x21, 0x5F},  // last cell below the gap at 0x7F
      {0x81, 0x80, 0x21, 0x60},  // 0x80 follows 0x7E: the gap is skipped
      {0x81, 0x9E, 0x21, 0x7E},  // last cell of an odd row
      {0xE0, 0x9F, 0x60, 0x21},  // lead bytes from 0xE0 continue the rows after 0x9F
  };
  for (const JisCase& c : cases) {
    unsigned char cell[2] = {c.s1, c.s2};
    wem::jiscode(cell);
    EXPECT_EQ(c.j1, cell[0]) << std::hex << int(c.s1) << " " << int(c.s2);
    EXPECT_EQ(c.j2, cell[1]) << std::hex << int(c.s1) << " " << int(c.s2);
  }
}

TEST(LineAttr, OrsTheLowHalvesOfAllEscapes) {
  const struct {
    const char* line;
    uint32_t attr;
  } cases[] = {
      // clang-format off
      {"", 0},
      {"plain text\n", 0},
      {"a\x0B" "00000001" "b\x0B" "00000000\n", 0x0001},
      {"\x0B" "0001" "0002" "x\x0B" "0000" "0040" "y\n", 0x0042},  // the high halves are not read
      {"\x82\xA0\x0B" "00000008" "\x82\xA0\n", 0x0008},        // after a double-byte character
      {"ab\x0B" "0000" "00C", 0x000C},  // cut short: only the digits that are there
      {"ab\x0B" "0000", 0},
      // clang-format on
  };
  for (const auto& c : cases) EXPECT_EQ(c.attr, wem::lineattr(c.line)) << c.line;
}

// A run with one environment writing to a temporary file.
class Output : public ::testing::Test {
 protected:
  wem::Run r;
  wem::FormatEnv env{};
  char line[wem::kLineSize] = {};
  char out[wem::kLineSize] = {};
  std::FILE* file = nullptr;

  void SetUp() override {
    env.line = line;
    env.out = out;
    env.ll = 72;
    env.pl = 66;
    env.mode = wem::kModeTx | wem::kModeFi | wem::kModeJu;
    env.ti = -1;
    r.envs.cur = r.envs.top = &env;
    file = std::tmpfile();
    r.io.out = wem::plainstream(file);
    r.io.diag = std::tmpfile();
  }
  void TearDown() override {
    wem::workcleanup(r);
    for (wem::Variable*& head : r.vars.buckets) {
      while (wem::Variable* v = head) {
        head = v->next;
        wem::freemem(r, v->name);
        wem::freemem(r, v);
      }
    }
    std::fclose(file);
    std::fclose(r.io.diag);
  }
  std::string written() { return wemtest::readall(file); }
  std::string bufferlines(wem::Stream b) {
    std::string s;
    char text[wem::kLineSize];
    wem::workrewind(r, b);
    while (wem::workgets(r, text, sizeof text, b)) s += text;
    return s;
  }
};

// A plain line takes one write when nothing needs the cell-by-cell pass; the debug flag forces
// that pass. Both must write the same bytes and leave the same counters.
TEST_F(Output, FastAndCellPassesAgree) {
  const struct {
    std::string line, bytes;
    int32_t putcc, putlc, kjmode;
  } cases[] = {
      {.line = "abc\n", .bytes = "abc\n", .putcc = 0, .putlc = 4, .kjmode = 0},
      {.line = "\x82\xA0x\n", .bytes = "\x82\xA0x\n", .putcc = 0, .putlc = 4, .kjmode = 0},
      // no line feed: nothing added
      {.line = "ab", .bytes = "ab", .putcc = 7, .putlc = 3, .kjmode = 0},
      // a double-byte cell counts 2
      {.line = "x\x82\xA0", .bytes = "x\x82\xA0", .putcc = 8, .putlc = 3, .kjmode = -1},
      // a carriage return restarts the column
      {.line = "a\rbc", .bytes = "a\rbc", .putcc = 2, .putlc = 3, .kjmode = 0},
      // a form feed restarts the line count
      {.line = "ab\fc", .bytes = "ab\fc", .putcc = 8, .putlc = 0, .kjmode = 0},
      // the line ends at its first line feed
      {.line = "ab\ncd\n", .bytes = "ab\n", .putcc = 0, .putlc = 4, .kjmode = 0},
      // a lead byte takes the line feed with it
      {.line = "\x82\n", .bytes = "\x82\n", .putcc = 7, .putlc = 3, .kjmode = -1},
      {.line = "\n", .bytes = "\n", .putcc = 0, .putlc = 4, .kjmode = 0},
      // lead bytes before the line feed: an even number pair up among themselves, an odd
      // number leaves the last one to take the line feed
      {.line = "\x82\x82\n", .bytes = "\x82\x82\n", .putcc = 0, .putlc = 4, .kjmode = 0},
      {.line = "\x82\x82\x82\n", .bytes = "\x82\x82\x82\n", .putcc = 9, .putlc = 3, .kjmode = -1},
      {.line = "a\x82\n", .bytes = "a\x82\n", .putcc = 8, .putlc = 3, .kjmode = -1},
      // a control character right before the line feed, in the tail and as the eighth byte
      {.line = "ab\f\n", .bytes = "ab\f\n", .putcc = 0, .putlc = 1, .kjmode = 0},
      {.line = "abcdefg\f\n", .bytes = "abcdefg\f\n", .putcc = 0, .putlc = 1, .kjmode = 0},
      // control characters past the first eight bytes, and a line feed taken by a lead byte
      {.line = "abcdefghi\fjk\n", .bytes = "abcdefghi\fjk\n", .putcc = 0, .putlc = 1, .kjmode = 0},
      {.line = "abcdefgh\x82\nxyz\n",
       .bytes = "abcdefgh\x82\nxyz\n",
       .putcc = 0,
       .putlc = 4,
       .kjmode = 0},
  };
  for (int debug : {0, -1}) {
    for (const auto& c : cases) {
      ASSERT_EQ(0, std::fseek(file, 0, SEEK_SET));
      ASSERT_EQ(0, ftruncate(fileno(file), 0));
      r.settings.debug = debug;
      r.dev.putcc = 5;
      r.dev.putlc = 3;
      r.dev.kjmode = -1;
      EXPECT_EQ(0, wem::putline(r, &env, c.line.c_str(), r.io.out));
      std::string what = (debug ? "cell pass: "s : "fast pass: "s) + c.line;
      EXPECT_EQ(c.bytes, written()) << what;
      EXPECT_EQ(c.putcc, r.dev.putcc) << what;
      EXPECT_EQ(c.putlc, r.dev.putlc) << what;
      EXPECT_EQ(c.kjmode, r.dev.kjmode) << what;
    }
  }
}

TEST_F(Output, EmptyLineWritesNothing) {
  EXPECT_EQ(0, wem::putline(r, &env, "", r.io.out));
  EXPECT_EQ("", written());
}

// The same line kept with its escapes in a buffer, and rendered in passes on a plain stream.
TEST_F(Output, BufferKeepsEscapesPlainStreamRendersThem) {
  const char* text =
      "a\x0B"
      "00000001"
      "b\x0B"
      "00000000\n";
  wem::Stream b = wem::workcreate(r, 2049);
  EXPECT_EQ(0, wem::putline(r, &env, text, b));
  EXPECT_EQ(text, bufferlines(b));
  EXPECT_EQ(0, wem::putline(r, &env, text, r.io.out));
  EXPECT_EQ(" _\rab\n", written());
}

TEST_F(Output, RawModeDropsEscapes) {
  env.mode |= wem::kModeRaw;
  EXPECT_EQ(0, wem::putline(r, &env,
                            "A\x0B"
                            "00000001"
                            "B\n",
                            r.io.out));
  EXPECT_EQ(0, wem::putline(r, &env,
                            "C\x0B"
                            "0000",
                            r.io.out));  // an escape cut short at the end
  EXPECT_EQ("AB\nC", written());
}

TEST_F(Output, WriteFailureIsReported) {
  std::FILE* readonly = std::fopen("/dev/null", "r");
  ASSERT_NE(nullptr, readonly);
  wem::Stream s = wem::plainstream(readonly);
  EXPECT_EQ(-1, wem::putline(r, &env, "text\n", s));
  std::clearerr(readonly);
  env.mode |= wem::kModeRaw;
  EXPECT_EQ(-1, wem::putline(r, &env, "text\n", s));
  std::fclose(readonly);
}

TEST_F(Output, PageCaptureCollectsLinesInThePageBuffer) {
  env.mode |= wem::kModeCapture;
  EXPECT_EQ(0, wem::putline(r, &env,
                            "a\x0B"
                            "00000001"
                            "b\x0B"
                            "00000000\n",
                            r.io.out));
  EXPECT_EQ(0, wem::putline(r, &env, "cd\n", r.io.out));
  EXPECT_EQ("", written());
  wem::WorkBuffer* page = wem::workfind(r, r.io.pagebuf);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(page->number, wem::getvar(r, "pagebuf"));
  EXPECT_EQ(" _\rab\ncd\n", bufferlines(r.io.pagebuf));  // rendered, not stored as is
  EXPECT_EQ(wem::plainstream(file), r.io.out);
  EXPECT_TRUE(env.mode & wem::kModeCapture);

  // Capture belongs to the top-level environment only.
  wem::FormatEnv inner = env;
  EXPECT_EQ(0, wem::putline(r, &inner, "ef\n", r.io.out));
  EXPECT_EQ("ef\n", written());
}

}  // namespace
