// The PDF file as it is written: every object goes to the output as soon as it is finished, and
// only the offset of each object is kept, for the cross-reference table that ends the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace wem::pdf {

class File {
 public:
  explicit File(std::FILE* out) : out_(out) {}
  // A new object number; the object is written later, in any order.
  int reserve();
  void begin(int n);  // "n 0 obj" at the current offset
  void end();         // "endobj"
  void put(std::string_view s);
  // The rest of the file goes to `out`; offsets count on from what was written before.
  void retarget(std::FILE* out) { out_ = out; }
  // A whole object: a dictionary or another value.
  void object(int n, std::string_view value);
  // A stream object: `dict` holds the dictionary's entries besides /Length.
  void stream(int n, std::string_view dict, std::string_view data);
  // The cross-reference table and the trailer; `trailer` holds its entries besides /Size.
  void finish(std::string_view trailer);
  uint64_t offset() const { return offset_; }

 private:
  std::FILE* out_;
  uint64_t offset_ = 0;
  std::vector<uint64_t> offsets_{0};  // by object number; 0 for one never written
};

// The cross-reference section of objects 0 to offsets.size() - 1 (offsets[0] unused): 20-byte
// entries, the objects not written chained as free ones from object 0.
std::string xreftable(const std::vector<uint64_t>& offsets);

// Text as a PDF string of UTF-16BE in hexadecimal, with its byte-order mark: <FEFF...>.
std::string utf16string(std::u32string_view text);
// The UTF-16BE digits of one character: four, or eight for a surrogate pair.
void utf16hex(char32_t c, std::string& out);

// Data compressed for /FlateDecode.
std::string deflate(std::string_view data);

}  // namespace wem::pdf
