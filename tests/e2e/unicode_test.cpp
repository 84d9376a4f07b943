// With -u a user-perceived character is one unit, measured as a UTF-8 terminal shows it: the
// columns of the examples users meet (accented letters, curly quotes, signs, dashes, emoji and
// combining marks), in English and in Japanese text; the edges of a line, a word and a cluster;
// every measure of text (filling, justification, .ce, .ri, titles, contents); ambiguous widths
// forced both ways; and without -u the same bytes are Shift-JIS as they always were.
#include <algorithm>
#include <string>

#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::string kRsquo = "\xE2\x80\x99";     // ’
const std::string kLdquo = "\xE2\x80\x9C";     // “
const std::string kRdquo = "\xE2\x80\x9D";     // ”
const std::string kEllipsis = "\xE2\x80\xA6";  // …
const std::string kEacute = "\xC3\xA9";        // é
const std::string kEgrave = "\xC3\xA8";        // è
const std::string kUuml = "\xC3\xBC";          // ü
const std::string kAcute = "\xCC\x81";         // combining acute accent
const std::string kDegree = "\xC2\xB0";
const std::string kTimes = "\xC3\x97";
const std::string kPlusMinus = "\xC2\xB1";
const std::string kWaveDash = "\xE3\x80\x9C";  // 〜, U+301C
const std::string kEmDash = "\xE2\x80\x94";    // —, U+2014
const std::string kSmile = "\xF0\x9F\x99\x82";
const std::string kThumbTone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up, medium skin
const std::string kOpen = "\xE3\x80\x8C";                           // 「
const std::string kClose = "\xE3\x80\x8D";                          // 」
const std::string kIn = "\xE5\xBC\x95";                             // 引
const std::string kYou = "\xE7\x94\xA8";                            // 用
const std::string kJi = "\xE6\x99\x82";                             // 時
const std::string kDe = "\xE3\x81\xA7";                             // で
const std::string kSu = "\xE3\x81\x99";                             // す
const std::string kGo = "\xE3\x81\x94";                             // ご
const std::string kMi = "\xE8\xA6\x8B";                             // 見
const std::string kTe = "\xE3\x81\xA6";                             // て
const std::string kNichi = "\xE6\x97\xA5";                          // 日
const std::string kHon = "\xE6\x9C\xAC";                            // 本
const std::string kGeta = "\xE3\x80\x93";
const std::string kE4 = kEacute + kEacute + kEacute + kEacute;  // a word of four narrow units

std::string spaces(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

// n copies of a word, a space between each two.
std::string words(const std::string& word, int n) {
  std::string out = word;
  for (int i = 1; i < n; i++) out += " " + word;
  return out;
}

// n copies of a word, ten to an input line, so that no input line comes near the line room.
std::string lines(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; i += 10) out += words(word, std::min(10, n - i)) + "\n";
  return out;
}

// A text and the columns it takes, each shown right-set in 20 columns: 20 - columns spaces.
struct Width {
  std::string text;
  int columns;
};

const Width kWidths[] = {
    {"don" + kRsquo + "t", 5},
    {kLdquo + "Hello" + kRdquo, 7},
    {kOpen + kLdquo + kIn + kYou + kRdquo + kClose, 12},  // the quotes are Japanese here
    {"5" + kDegree + "C", 3},
    {"3" + kTimes + "4", 3},
    {kPlusMinus + "2", 2},
    {"caf" + kEacute, 4},
    {"cafe" + kAcute, 4},
    {"10" + kJi + kWaveDash + "18" + kJi, 10},
    {kDe + kSu + kEmDash + kEmDash + kGo, 10},
    {"owners " + kEmDash + " said", 13},
    {kSmile, 2},
    {kThumbTone, 2},
    {"wait" + kEllipsis, 5},         // at the end of a line, after a letter
    {kMi + kTe + kEllipsis, 6},      // at the end of a line, after Japanese
    {kEllipsis + "and", 4},          // at the start of a line, before a letter
    {kEllipsis + kNichi + kHon, 6},  // the line before ends in a letter: no matter
};

std::string widthdoc(const std::vector<std::string>& pre) {
  std::string doc;
  for (const std::string& line : pre) doc += line + "\n";
  doc += ".ll 20\n.ri " + std::to_string(std::size(kWidths)) + "\n";
  for (const Width& w : kWidths) doc += w.text + "\n";
  return doc;
}

std::string widthout() {
  std::string out;
  for (const Width& w : kWidths) out += spaces(20 - w.columns) + w.text + "\n";
  return out;
}

const Case kCases[] = {
    {"each example takes the columns a UTF-8 terminal gives it",
     {"-u", "-t", "doc.txt"},
     "",
     widthout(),
     "",
     0,
     {{"doc.txt", widthdoc({})}}},
    {"a word with accented letters is never split, and its line is justified to the column",
     {"-u", "-t", "-ll", "12", "doc.txt"},
     "",
     "An     " + kEacute + "l" + kEgrave + "ve\nfrom Z" + kUuml + "rich.\n",
     "",
     0,
     {{"doc.txt", "An " + kEacute + "l" + kEgrave + "ve from Z" + kUuml + "rich.\n"}}},
    {"a cluster at the line length stays whole; emoji with modifiers break like kanji",
     {"-u", "-t", "-nj", "-ll", "4", "doc.txt"},
     "",
     "ab\ncde" + kAcute + "\n" + kThumbTone + kThumbTone + "\n" + kThumbTone + "\n",
     "",
     0,
     {{"doc.txt", "ab cde" + kAcute + "\n" + kThumbTone + kThumbTone + kThumbTone + "\n"}}},
    {"a Western ambiguous character at the start or end of a word joins it",
     {"-u", "-t", "-nj", "-ll", "6", "doc.txt"},
     "",
     kRsquo + "tis\ndogs" + kRsquo + "\n" + kLdquo + "ok" + kRdquo + "\n",
     "",
     0,
     {{"doc.txt", kRsquo + "tis dogs" + kRsquo + " " + kLdquo + "ok" + kRdquo + "\n"}}},
    {".ce centres by the same measure",
     {"-u", "-t", "doc.txt"},
     "",
     "   caf" + kEacute + "\n" + spaces(4) + kThumbTone + "\n",
     "",
     0,
     {{"doc.txt", ".ll 10\n.ce 2\ncaf" + kEacute + "\n" + kThumbTone + "\n"}}},
    {".ce centres an ambiguous character by its place: narrow after a letter, wide after kana",
     {"-u", "-t", "doc.txt"},
     "",
     spaces(3) + "don" + kRsquo + "t\n" + spaces(2) + kMi + kTe + kEllipsis + "\n",
     "",
     0,
     {{"doc.txt", ".ll 10\n.ce 2\ndon" + kRsquo + "t\n" + kMi + kTe + kEllipsis + "\n"}}},
    {"a line of narrow units that fits its columns but not the 1,024 bytes of the internal line, "
     "where each takes two, breaks before the word that would not fit: nothing is lost",
     // k words of four and their gaps take 4k + k - 1 columns and 4k bytes more: 113 words take
     // 1,016 bytes, a 114th would take 1,025. (Before, the line was cut at its 1,024th byte,
     // inside the 114th word, and what followed was lost.)
     {"-u", "-t", "doc.txt"},
     "",
     words(kE4, 113) + "\n" + words(kE4, 87) + "\n",
     "",
     0,
     {{"doc.txt", ".ll 1000\n.nj\n" + lines(kE4, 200)}}},
    {"justified, such a line is counted at its full width: the line length and the bytes its "
     "units take beyond their columns",
     // 1,000 columns and 4 more bytes a word leave the 1,024 bytes room for 6 words; 6 words and
     // 5 gaps are 29 columns, so 971 are missing: 194 passes over the 5 gaps, and the one left
     // goes, from the right as the first pass did, to the last gap. The line takes 1,024 bytes.
     {"-u", "-t", "doc.txt"},
     "",
     kE4 + spaces(195) + kE4 + spaces(195) + kE4 + spaces(195) + kE4 + spaces(195) + kE4 +
         spaces(196) + kE4 + "\n" + kE4 + "\n",
     "",
     0,
     {{"doc.txt", ".ll 1000\n" + words(kE4, 7) + "\n"}}},
    {"a three-part title is placed by the same measure",
     {"-u", "doc.txt"},
     "",
     "\n\ncaf" + kEacute + "    5" + kDegree + "C       " + kSmile + "\n\n\nx\n\n\n" + spaces(20) +
         "\n\n\n",
     "",
     0,
     {{"doc.txt",
       ".pl 11\n.ll 20\n.mh 'caf" + kEacute + "'5" + kDegree + "C'" + kSmile + "'\nx\n"}}},
    {"a contents entry gets the leader dots of its columns",
     {"-u", "-t", "doc.txt"},
     "",
     "Caf" + kEacute + " " + kLdquo + "Z" + kUuml + "rich" + kRdquo + "\n Caf" + kEacute + " " +
         kLdquo + "Z" + kUuml + "rich" + kRdquo + " ..........    1\n",
     "",
     0,
     {{"doc.txt", ".ll 30\n.(t\nCaf" + kEacute + " " + kLdquo + "Z" + kUuml + "rich" + kRdquo +
                      "\n.)t\n.tp\n"}}},
    {"-an sets ambiguous characters narrow in Japanese text too",
     {"-u", "-t", "-an", "doc.txt"},
     "",
     spaces(10) + kOpen + kLdquo + kIn + kYou + kRdquo + kClose + "\n",
     "",
     0,
     {{"doc.txt", ".ll 20\n.ri\n" + kOpen + kLdquo + kIn + kYou + kRdquo + kClose + "\n"}}},
    {"-aw sets them wide in English text too; AMBIWIDTH=0 goes back to the context",
     {"-u", "-t", "-aw", "doc.txt"},
     "",
     spaces(14) + "don" + kRsquo + "t\n" + spaces(15) + "don" + kRsquo + "t\n",
     "",
     0,
     {{"doc.txt", ".ll 20\n.ri 2\ndon" + kRsquo + "t\n.ex AMBIWIDTH=0\ndon" + kRsquo + "t\n"}}},
    {"AMBIWIDTH=2 sets wide an accented letter (ambiguous, not in CP932) already met narrow",
     {"-u", "-t", "doc.txt"},
     "",
     spaces(16) + "caf" + kEacute + "\n" + spaces(15) + "caf" + kEacute + "\n",
     "",
     0,
     {{"doc.txt", ".ll 20\n.ri 2\ncaf" + kEacute + "\n.ex AMBIWIDTH=2\ncaf" + kEacute + "\n"}}},
    {"a document sets AMBIWIDTH=1 for the lines after it",
     {"-u", "-t", "doc.txt"},
     "",
     spaces(8) + kOpen + kLdquo + kIn + kYou + kRdquo + kClose + "\n" + spaces(10) + kOpen +
         kLdquo + kIn + kYou + kRdquo + kClose + "\n",
     "",
     0,
     {{"doc.txt", ".ll 20\n.ri 2\n" + kOpen + kLdquo + kIn + kYou + kRdquo + kClose +
                      "\n.ex AMBIWIDTH=1\n" + kOpen + kLdquo + kIn + kYou + kRdquo + kClose +
                      "\n"}}},
    {"lines ending in CR LF: the carriage return is no neighbour",
     {"-u", "-t", "doc.txt"},
     "",
     spaces(5) + "dogs" + kRsquo + "\n",
     "",
     0,
     {{"doc.txt", ".ll 10\r\n.ri\r\ndogs" + kRsquo + "\r\n"}}},
    {".wl reads its line again and measures it the same way",
     {"-u", "-t", "doc.txt"},
     "",
     spaces(5) + "don" + kRsquo + "t\n" + spaces(5) + "don" + kRsquo + "t\n",
     "",
     0,
     {{"doc.txt", ".ll 10\n.ex i=2\n.wl i\n.{\n.ri\ndon" + kRsquo + "t\n.ex i-=1\n.}\n"}}},
    {".jb pads a column that ran out with blanks of its last line's columns",
     {"-u", "-t", "doc.txt"},
     "",
     "caf" + kEacute + kSmile + "|y1\n" + spaces(6) + "|y2\n",
     "",
     0,
     {{"doc.txt", ".ob a\n.ob b\n.wb a 1\ncaf" + kEacute + kSmile +
                      "\n.wb b 1\n.{\ny1\ny2\n.}\n.jb a b\n.rb a\n"}}},
    {"device fonts of CP932: the codes of ambiguous and mapped characters, else the geta mark "
     "reported once for each character",
     {"-u", "-t", "-p", "-nf", "-x", ".ex outcode=4", "doc.txt"},
     "",
     "(caf) s\n<81ac> s\n( ) s\n<81ac> s\n( ) s\n<8166> s\n(s 5) s\n<815c> s\nLF\n",
     "wem 2.233: unnamed(0)(46)<U+00E9 is beyond the device fonts: drawn as " + kGeta + ">\n",
     0,
     {{"doc.txt", "caf" + kEacute + " " + kEacute + " " + kRsquo + "s 5" + kEmDash + "\n"}}},
    {"without -u the same quote in Shift-JIS is a double-byte character of two columns",
     {"-t", "doc.txt"},
     "",
     "    don\x81\x66t\n",
     "",
     0,
     {{"doc.txt", ".ll 10\n.ri\ndon\x81\x66t\n"}}},
};

WEM_E2E_SUITE(UnicodeWidths, kCases);

}  // namespace
