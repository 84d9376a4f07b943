// The PDF writer's file layer: the cross-reference table points at every object written and
// chains the free ones; the ToUnicode CMap and the text strings give each character in UTF-16BE,
// beyond the BMP as a surrogate pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "output/pdf/cmap.h"
#include "output/pdf/file.h"

namespace {

using wem::pdf::File;

TEST(PdfXref, ChainsFreeObjectsFromObjectZero) {
  // Object 2 was given a number but never written: object 0 names it, it names none.
  EXPECT_EQ(wem::pdf::xreftable({0, 15, 0, 120}),
            "xref\n0 4\n"
            "0000000002 65535 f\r\n"
            "0000000015 00000 n\r\n"
            "0000000000 00001 f\r\n"
            "0000000120 00000 n\r\n");
}

TEST(PdfXref, OffsetsPointAtTheirObjects) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  {
    File file(f);
    file.put("%PDF-1.4\n");
    int a = file.reserve(), b = file.reserve(), c = file.reserve();
    // Written out of order, as the writer does with objects kept to the end.
    file.object(c, "<< /Three 3 >>");
    file.stream(a, "/Filter /None", std::string("x\ny", 3));
    file.object(b, "(two)");
    file.finish("/Root 1 0 R");
  }
  std::string text;
  std::rewind(f);
  for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
  std::fclose(f);
  EXPECT_NE(text.find("1 0 obj\n<< /Length 3 /Filter /None >>\nstream\nx\ny\nendstream\nendobj\n"),
            std::string::npos);
  size_t xref = text.find("xref\n0 4\n");
  ASSERT_NE(xref, std::string::npos);
  for (int n = 1; n <= 3; n++) {
    std::string entry = text.substr(xref + 9 + 20 * static_cast<size_t>(n), 20);
    ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << n;
    size_t at = std::stoul(entry.substr(0, 10));
    EXPECT_EQ(text.substr(at, 8), std::to_string(n) + " 0 obj\n") << n;
  }
  std::string tail =
      "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The file of a run that reads its document again for contents at the front: what comes before
// .tc goes to the output, the rest to a spool given out after it. The offsets run on across
// the two, so the table points into their concatenation.
TEST(PdfXref, OffsetsRunOnAcrossARetarget) {
  std::FILE* head = std::tmpfile();
  std::FILE* rest = std::tmpfile();
  ASSERT_NE(head, nullptr);
  ASSERT_NE(rest, nullptr);
  {
    File file(head);
    file.put("%PDF-1.4\n");
    int a = file.reserve(), b = file.reserve();
    file.object(a, "(one)");
    file.retarget(rest);
    file.object(b, "(two)");
    file.finish("/Root 1 0 R");
  }
  std::string text;
  for (std::FILE* f : {head, rest}) {
    std::rewind(f);
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    std::fclose(f);
  }
  EXPECT_EQ(text.substr(0, 38), "%PDF-1.4\n1 0 obj\n(one)\nendobj\n2 0 obj\n");
  size_t xref = text.find("xref\n0 3\n");
  ASSERT_NE(xref, std::string::npos);
  EXPECT_EQ(text.substr(xref + 9 + 20, 40), "0000000009 00000 n\r\n0000000030 00000 n\r\n");
  EXPECT_NE(text.find("startxref\n" + std::to_string(xref) + "\n%%EOF\n"), std::string::npos);
}

TEST(PdfText, Utf16WithSurrogatePairs) {
  // U+1F600: 0xF600 above 0x10000, 0x3D in its high ten bits and 0x200 in its low ten.
  EXPECT_EQ(wem::pdf::utf16string(U"A\u00E9\U0001F600"), "<FEFF004100E9D83DDE00>");
  EXPECT_EQ(wem::pdf::utf16string(U""), "<FEFF>");
}

TEST(PdfToUnicode, MapsEachCodeInBlocksOfAHundred) {
  std::string one = wem::pdf::tounicode({{0x0003, U'A'}, {0x0010, U'\U0001F600'}});
  EXPECT_NE(one.find("1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"),
            std::string::npos);
  EXPECT_NE(one.find("2 beginbfchar\n<0003> <0041>\n<0010> <D83DDE00>\nendbfchar\n"),
            std::string::npos);
  EXPECT_EQ(one.find("beginbfchar"), one.rfind("beginbfchar"));

  std::vector<std::pair<uint16_t, char32_t>> many;
  for (uint16_t code = 0; code < 101; code++) many.emplace_back(code, U'a');
  std::string two = wem::pdf::tounicode(many);
  size_t first = two.find("100 beginbfchar\n<0000> <0061>\n");
  size_t second = two.find("endbfchar\n1 beginbfchar\n<0064> <0061>\nendbfchar\nendcmap\n");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

}  // namespace
