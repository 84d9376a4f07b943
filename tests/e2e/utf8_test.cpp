// UTF-8 with -u: every line entering the run as text (files, standard input, .so files, -x
// texts) is decoded where it enters, once, into the internal CP932 code; the line limit applies
// to the decoded line; names go to the system in UTF-8; plain output and the diagnostics stream
// are UTF-8. .cw writes its bytes as they are, so it shows the internal code.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kPlain = {"-u", "-t", "-nf", "-nj", "doc.txt"};
// Lines as long as a line buffer holds are set whole.
const std::vector<std::string> kWide = {"-u", "-t", "-nf", "-nj", "-ll", "1024", "doc.txt"};

// 日, 本, é and the geta mark in UTF-8 and in CP932 (é under the top user-defined code).
const std::string kSun = "\xE6\x97\xA5";
const std::string kBook = "\xE6\x9C\xAC";
const std::string kAcute = "\xC3\xA9";
const std::string kGeta = "\xE3\x80\x93";
const std::string kSunSjis = "\x93\xFA";
const std::string kBookSjis = "\x96\x7B";

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

std::string utf8of(char32_t c) {
  return {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
          static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// The index-th code of CP932's user-defined area: lead bytes 0xF0 up, 188 trail bytes each.
std::string usercode(int index) {
  int t = index % 188;
  return {static_cast<char>(0xF0 + index / 188), static_cast<char>(t < 63 ? 0x40 + t : 0x41 + t)};
}

// 1,880 characters CP932 lacks, 470 a line, take every user-defined code from the top down
// (.cw shows the first and the last, before the text line that waits for the next line) and
// come back as themselves; the next one has none left and is replaced, reported once.
Case fullarea() {
  std::string doc;
  for (int line = 0; line < 4; line++) {
    for (int i = 0; i < 470; i++) doc += utf8of(0x20000 + line * 470 + i);
    doc += "\n";
  }
  std::string lost = utf8of(0x20758);
  return {"a character with no code left is replaced and reported once",
          kWide,
          "",
          doc + usercode(1879) + usercode(0) + "\n" + kGeta + kGeta + "\n" + kGeta + "\n",
          "wem 2.233: doc.txt(5)(40)<no code left for U+20758: replaced by " + kGeta + ">\n",
          0,
          {{"doc.txt", doc + lost + lost + "\n.cw " + utf8of(0x20000) + utf8of(0x20757) + "\\n\n" +
                           lost + "\n"}}};
}

// A .wl line that fills the room, its loop's line being the rest of the line; a wrong position
// would not find the .t again, and the count in the condition ends the loop.
const std::string kLongWl =
    ".de t\n.wm tick\n.ex i-=1\n.ed\n.ex i=2\n.wl (c+=1)<9&&i" + std::string(1008, ' ');
const std::string kTicks =
    "wem 2.233: macro(t:1)(1)(4)<tick>\n> doc.txt(7)\nwem 2.233: macro(t:1)(1)(4)<tick>\n"
    "> doc.txt(7)\n";

const Case kCases[] = {
    {"kanji come back as they went in; inside they are CP932 pairs, which .cw writes",
     kPlain,
     "",
     kSunSjis + kBookSjis + "\n" + kSun + kBook + "\n",
     "",
     0,
     {{"doc.txt", ".cw " + kSun + kBook + "\\n\n" + kSun + kBook + "\n"}}},
    {"a byte-order mark at the start of a file is skipped, elsewhere kept",
     kPlain,
     "",
     "a\xEF\xBB\xBF"
     "b\nin\n",
     "wem 2.233: doc.txt(1)(5)<first>\n",
     0,
     {{"doc.txt",
       "\xEF\xBB\xBF.wm first\na\xEF\xBB\xBF"
       "b\n.so inc.txt\n"},
      {"inc.txt", "\xEF\xBB\xBFin\n"}}},
    {"a byte-order mark that starts a later line is text and stays",
     kPlain,
     "",
     "a\n\xEF\xBB\xBF"
     "b\n",
     "",
     0,
     {{"doc.txt",
       "\xEF\xBB\xBF"
       "a\n\xEF\xBB\xBF"
       "b\n"}}},
    {"a byte-order mark on standard input is skipped",
     {"-u", "-t", "-nf", "-nj"},
     "\xEF\xBB\xBF.wm first\n",
     "",
     "wem 2.233: unnamed(1)(5)<first>\n"},
    {"invalid bytes become the geta mark, reported once for the line",
     kPlain,
     "",
     "ok\n" + kGeta + "x" + kGeta + "\n",
     "wem 2.233: doc.txt(2)(28)<invalid UTF-8 replaced by " + kGeta + ">\n",
     0,
     {{"doc.txt", "ok\n\xFFx\xE6\x97\n"}}},
    {"characters CP932 lacks keep a user-defined code each, a four-byte one too",
     kPlain,
     "",
     "\xF9\xFC\xF9\xFB\xF9\xFC\ncaf" + kAcute + " \xF0\x9F\x98\x80 " + kAcute + "\n",
     "",
     0,
     {{"doc.txt", ".cw " + kAcute + "\xF0\x9F\x98\x80" + kAcute + "\\n\ncaf" + kAcute +
                      " \xF0\x9F\x98\x80 " + kAcute + "\n"}}},
    // The last character of each length of UTF-8 and the first of the next: U+007F is ASCII and
    // stays one byte; U+0080 (C2 80), U+07FF (DF BF), U+0800 (E0 A0 80), U+FFFF (EF BF BF),
    // U+10000 (F0 90 80 80) and U+10FFFF (F4 8F BF BF) are not in CP932 and take user-defined
    // codes from the top down, 0xF9FC to 0xF9F7, one each, which .cw shows.
    {"each length of UTF-8 at its boundaries comes back byte for byte",
     kPlain,
     "",
     "\x7F \xF9\xFC \xF9\xFB \xF9\xFA \xF9\xF9 \xF9\xF8 \xF9\xF7\n"
     "\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\n",
     "",
     0,
     {{"doc.txt",
       ".cw \x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\\n\n"
       "\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\n"}}},
    {"a narrow character CP932 lacks counts one column, a wide one two",
     {"-u", "-t", "-nj", "-ll", "3", "doc.txt"},
     "",
     kAcute + " a\n\xF0\x9F\x98\x80\na\n",
     "",
     0,
     {{"doc.txt", "\xC3\xA9 a \xF0\x9F\x98\x80 a\n"}}},
    {"half-width katakana count one column each",
     {"-u", "-t", "-nj", "-ll", "4", "doc.txt"},
     "",
     "\xEF\xBD\xB1\xEF\xBD\xB2 a\n",
     "",
     0,
     {{"doc.txt", "\xEF\xBD\xB1\xEF\xBD\xB2 a\n"}}},
    fullarea(),
    {"the line limit applies to the decoded line",
     kWide,
     "",
     repeat(kSun, 400) + "\n",
     "",
     0,
     {{"doc.txt", repeat(kSun, 400) + "\n"}}},
    {"a decoded line longer than the room is cut between characters",
     kWide,
     "",
     repeat(kSun, 511) + "\n" + repeat(kSun, 89) + "\n",
     "",
     0,
     {{"doc.txt", repeat(kSun, 600) + "\n"}}},
    {"CR LF line ends",
     kPlain,
     "",
     kSun + "\n" + kBook + "\n",
     "",
     0,
     {{"doc.txt", kSun + "\r\n" + kBook + "\r\n"}}},
    {".wl finds its line again",
     kPlain,
     "",
     kSun + "2\n" + kSun + "1\ndone\n",
     "",
     0,
     {{"doc.txt", ".ex i=2\n.wl i\n.{\n.es " + kSun + "%(i)\n.ex i-=1\n.}\ndone\n"}}},
    {".wl finds a line that is the rest of a line longer than the room",
     kPlain,
     "",
     "done\n",
     kTicks,
     0,
     {{"doc.txt", kLongWl + ".t " + kSun + kBook + "\ndone\n"}}},
    {".wl finds a line that is the rest of a CR LF line longer than the room",
     kPlain,
     "",
     "done\n",
     kTicks,
     0,
     {{"doc.txt", kLongWl + ".t " + kSun + kBook + "\r\ndone\n"}}},
    {"macro bodies and buffers hold decoded text and are not decoded again",
     kPlain,
     "",
     kSun + kBook + " " + kAcute + "\n" + kBook + "\n",
     "",
     0,
     {{"doc.txt", ".de m\n" + kSun + kBook + " $1\n.ed\n.m " + kAcute + "\n.ob b\n.wb b 1\n" +
                      kBook + "\n.ub b\n"}}},
    {"standard input through a pipe",
     {"-u", "-t", "-nf", "-nj"},
     kSun + "\n",
     kSun + "\n",
     "",
     0,
     {},
     {},
     true},
    {"an -x text is decoded",
     {"-u", "-t", "-nf", "-nj", "-x", kSun + kBook},
     "",
     kSun + kBook + "\n"},
    {".so and searched names reach the system in UTF-8",
     kPlain,
     "",
     "one\ntwo\n",
     "",
     0,
     {{"doc.txt", ".so " + kSun + ".txt\n.so @" + kBook + ".txt\n"},
      {kSun + ".txt", "one\n"},
      {kBook + ".txt", "two\n"}}},
    {"diagnostics quote names and lines in UTF-8, counting internal bytes",
     {"-u", "-t", "-nf", "-nj", kSun + ".txt"},
     "",
     "",
     "wem 2.233: " + kSun + ".txt(1)(4)<" + kSun + kBook + ">\n",
     0,
     {{kSun + ".txt", ".wm " + kSun + kBook + "\n"}}},
    {"an -o file that cannot be made is named in UTF-8",
     {"-u", "-o", "no/" + kSun + ".txt", "-t", "-x", "x"},
     "",
     "x\n",
     "no/" + kSun + ".txt can't open.\n"},
    // 0xE9 alone is no UTF-8: the system gets the name's bytes as they are, and a file whose
    // name is the geta mark, which the decoded name shows, is not taken instead.
    {"a file name that is not UTF-8 goes to the system as given",
     {"-u", "-t", "\xE9.txt"},
     "",
     "latin\n",
     "",
     0,
     {{"\xE9.txt", "latin\n"}, {"\xE3\x80\x93.txt", "geta\n"}}},
    {"a file name that is not UTF-8 shows decoded in the message",
     {"-u", "-t", "\xE9x.txt"},
     "",
     "",
     "file \xE3\x80\x93x.txt can't open.\nwem 2.233: unnamed(0)(16)<can't open file.>\n"
     "input buffer: (0)<>\n",
     1},
    // The document is UTF-8 read as bytes: the slip that the hint at its end names.
    {"-nu after -u reads bytes as they are",
     {"-u", "-nu", "-t", "-nf", "-nj", "doc.txt"},
     "",
     "\xC3\xA9\n",
     "doc.txt: looks like UTF-8; try -u\n",
     0,
     {{"doc.txt", "\xC3\xA9\n"}}},
};

WEM_E2E_SUITE(Utf8Input, kCases);

// 十二, the Japanese numerals of 12, in UTF-8; ｱ (half-width katakana) in UTF-8 and in CP932.
const std::string kTwelve = "\xE5\x8D\x81\xE4\xBA\x8C";
const std::string kKana = "\xEF\xBD\xB1";
const std::string kKanaSjis = "\xB1";

// A kanji line and a line of half-width katakana and a letter, with device output in the output
// code given.
Case device(const char* why, int outcode, const std::string& out) {
  return {why,
          {"-u", "-t", "-p", "-nf", "-x", ".ex outcode=" + std::to_string(outcode), "doc.txt"},
          "",
          out,
          "",
          0,
          {{"doc.txt", kSun + "\n" + kKana + "A\n"}}};
}

// Output with -u: plain bytes and printer text on a plain stream are UTF-8, whichever way they
// are written (a plain line at once, cells through the device writer, raw lines); device codes
// and work buffers keep the internal code.
const Case kOutput[] = {
    {"text the formatter makes comes out in UTF-8",
     {"-u", "-t", "-x", ".es %K(12)"},
     "",
     kTwelve + "\n"},
    {"bold passes on printer text write each cell in UTF-8",
     {"-u", "-t", "-p", "doc.txt"},
     "",
     repeat("     " + kSun + "  \r", 4) + kTwelve + " " + kSun + kBook + "\n",
     "",
     0,
     {{"doc.txt", ".es %K(12) %t(2)" + kSun + "%t(0)" + kBook + "\n"}}},
    {"printer text: the font switch macros around a kanji, the kana in UTF-8",
     {"-u", "-t", "-p", "doc.txt"},
     "",
     "a<" + kSun + ">" + kKana + "\n",
     "",
     0,
     {{"doc.txt", ".de KI\n.cw <\n.ed\n.de KO\n.cw >\n.ed\na" + kSun + kKana + "\n"}}},
    device("JIS output keeps its codes and single bytes", 1, "F|\n" + kKanaSjis + "A\n"),
    device("fixed two-byte output keeps its bytes", 2,
           kSunSjis + "\n" + kKanaSjis + std::string(1, '\0') + "A\n"),
    device("PostScript strings keep the CP932 codes", 4,
           "<93fa> s\nLF\n(" + kKanaSjis + "A) s LF\n"),
    device("PDF strings keep the CP932 codes", 8,
           "BT %%2\n<93fa> Tj %%2\n(" + kKanaSjis + "A) Tj\n"),
    {"raw lines are written in UTF-8 without their attribute escapes",
     {"-u", "-t", "-p", "doc.txt"},
     "",
     kSun + kKana + kBook + "\n",
     "",
     0,
     {{"doc.txt", ".ex mode=mode|4\n.nf\n.es " + kSun + "%t(2)" + kKana + "%t(0)" + kBook + "\n"}}},
    {"a work buffer holds the internal code: two bytes and a line feed",
     {"-u", "-t", "doc.txt"},
     "",
     "3\n",
     "",
     0,
     {{"doc.txt", ".ob b\n.wb b 5 1024\n" + kSun + "\n.sb b\n.es %(rc)\n"}}},
    {"the variable utf8 is 1 with -u", {"-u", "-t", "-x", ".es %(utf8)"}, "", "1\n"},
    {"the variable utf8 is 0 without -u, and an assignment does not change it",
     {"-t", "-x", ".ex utf8=1", "-x", ".es %(utf8)"},
     "",
     "0\n"},
    {"an -o file is written in UTF-8",
     {"-u", "-t", "-o", "out.txt", "doc.txt"},
     "",
     "",
     "",
     0,
     {{"doc.txt", kSun + "\n"}},
     {{"out.txt", kSun + "\n"}}},
};

WEM_E2E_SUITE(Utf8Output, kOutput);

}  // namespace
