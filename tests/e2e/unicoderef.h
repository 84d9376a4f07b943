// A reference measure of UTF-8 text for the tests, written from the rules of -u and the Unicode
// data of the libraries (ICU's East Asian Width, utf8proc's grapheme clusters and categories),
// not from the program's code: clusters, the CP932 characters, and the columns of a cluster
// with the ambiguous characters set by the text around them on their line.
#pragma once

#include <string>
#include <vector>

namespace wemtest {

// The characters of UTF-8 text, which must be well formed.
std::u32string codepoints(const std::string& utf8);
std::string utf8text(const std::u32string& text);

// The extended grapheme clusters of a text, each a string of its characters.
std::vector<std::u32string> clusters(const std::u32string& text);

// True for a character CP932 has (or one that other Shift-JIS tables put on a CP932 code), of
// East Asian Width Ambiguous: wide in Shift-JIS, narrow with -u in Western text.
bool cp932ambiguous(char32_t c);

// Whether each character of a line stands in Western text: its nearest character before or
// after it on the line, spaces and ambiguous characters passed over, is a narrow letter or digit.
std::vector<bool> western(const std::u32string& line);

// Columns of a cluster: those of its first character; an ambiguous character of CP932 narrow
// where it stands in Western text (`westernhere`), else wide.
int clustercolumns(const std::u32string& cluster, bool westernhere);

}  // namespace wemtest
