// The PDF file's objects and cross-reference table, and the encodings its strings and streams
// use: UTF-16BE text and compressed data.
#include "output/pdf/file.h"

#include <zlib.h>

#include <cstdio>

namespace wem::pdf {

// Object 0 already holds the first slot, so the first number given is 1. The slot stays 0 until
// begin notes where the object starts, and xreftable lists any slot still at 0 as free.
int File::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

// All output goes through here, so offset_ always equals the bytes handed to the stream; begin and
// finish read offsets from it without asking the stream.
void File::put(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), out_);
  offset_ += s.size();
}

void File::begin(int n) {
  // The offset is taken before "n 0 obj" is written, so the table points at the object's first
  // byte. n must come from reserve, or the index is out of range.
  offsets_[static_cast<size_t>(n)] = offset_;
  put(std::to_string(n));
  put(" 0 obj\n");
}

void File::end() {
  put("\nendobj\n");
}

void File::object(int n, std::string_view value) {
  begin(n);
  put(value);
  end();
}

void File::stream(int n, std::string_view dict, std::string_view data) {
  begin(n);
  put("<< /Length ");
  // /Length counts data exactly as given, so the caller must encode it first (for example with
  // deflate) and name the filter in dict.
  put(std::to_string(data.size()));
  if (!dict.empty()) {
    put(" ");
    put(dict);
  }
  put(" >>\nstream\n");
  put(data);
  put("\nendstream");
  end();
}

void File::finish(std::string_view trailer) {
  // Taken before the table is written, because startxref must give the offset of the "xref"
  // keyword.
  uint64_t at = offset_;
  put(xreftable(offsets_));
  put("trailer\n<< /Size ");
  put(std::to_string(offsets_.size()));
  put(" ");
  put(trailer);
  put(" >>\nstartxref\n");
  put(std::to_string(at));
  put("\n%%EOF\n");
}

// Example: offsets {0, 15, 0, 80} give "0000000002 65535 f", then "0000000015 00000 n", then
// "0000000000 00001 f" (object 2, last free, names 0), then "0000000080 00000 n". The \r\n makes
// each entry 20 bytes.
std::string xreftable(const std::vector<uint64_t>& offsets) {
  size_t n = offsets.size();
  std::string s = "xref\n0 " + std::to_string(n) + "\n";
  // The free objects, each naming the next; the last names object 0.
  auto nextfree = [&](size_t from) {
    for (size_t i = from + 1; i < n; i++)
      if (offsets[i] == 0) return i;
    return size_t{0};
  };
  char entry[32];
  for (size_t i = 0; i < n; i++) {
    if (i == 0 || offsets[i] == 0) {
      std::snprintf(entry, sizeof entry, "%010zu %05d f\r\n", nextfree(i), i == 0 ? 65535 : 1);
    } else {
      std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                    static_cast<unsigned long long>(offsets[i]));
    }
    s += entry;
  }
  return s;
}

void utf16hex(char32_t c, std::string& out) {
  char digits[16];
  if (c > 0xFFFF && c <= 0x10FFFF) {
    // Example: U+1F600 gives v = 0xF600, so 0xD800 + 0x3D and 0xDC00 + 0x200, written as D83DDE00.
    char32_t v = c - 0x10000;
    std::snprintf(digits, sizeof digits, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                  static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
  } else {
    // A lone surrogate, or a value above 0x10FFFF, has no UTF-16 form, so it becomes U+FFFD.
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(c));
  }
  out += digits;
}

std::string utf16string(std::u32string_view text) {
  std::string s = "<FEFF";
  for (char32_t c : text) utf16hex(c, s);
  s += ">";
  return s;
}

std::string deflate(std::string_view data) {
  // compressBound gives the largest possible output, so compress2 fits in the buffer at level 9.
  // It then sets size to the bytes used, and resize trims to that.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

}  // namespace wem::pdf
