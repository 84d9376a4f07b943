// What the file says about itself, written at the end: the document information (title,
// producer, creation date), the same in XMP metadata, the output intent with its sRGB profile
// that archival readers ask for, and the document identifier.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "buffers/buffers.h"
#include "core/core.h"
#include "lang/lang.h"
#include "output/pdf/doc.h"

namespace wem::pdf {
namespace {

// The time of the run: SOURCE_DATE_EPOCH when it holds a decimal number, else the clock; UTC.
std::tm createtime() {
  std::time_t t = std::time(nullptr);
  if (const char* s = std::getenv("SOURCE_DATE_EPOCH"); s != nullptr && *s >= '0' && *s <= '9') {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno == 0 && *end == '\0') t = static_cast<std::time_t>(v);
  }
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

// The title: the first line of the buffer named by the variable pdftitle, if there is one.
std::u32string title(Run& r) {
  int32_t number = getvar(r, "pdftitle");
  if (number == 0) return {};
  Stream h = workbynumber(r, number);
  if (!workfind(r, h)) return {};
  char line[kLineSize];
  workseek(r, h, 0, kSeekStart);
  if (!workgets(r, line, kLineSize, h)) return {};
  return titletext(r, line);
}

std::string utf8(std::u32string_view text) {
  std::string s;
  for (char32_t c : text) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | c >> 18);
      s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

std::string xmltext(std::u32string_view text) {
  std::string s;
  for (char c : utf8(text)) {
    if (c == '&')
      s += "&amp;";
    else if (c == '<')
      s += "&lt;";
    else if (c == '>')
      s += "&gt;";
    else
      s += c;
  }
  return s;
}

std::string metadata(const std::tm& tm, std::u32string_view name) {
  char date[64];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string s =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
      "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
      "</rdf:Description>\n"
      "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
      "<pdf:Producer>" +
      std::string(kBanner) +
      "</pdf:Producer>\n"
      "</rdf:Description>\n"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
      "<xmp:CreateDate>";
  s += date;
  s += "</xmp:CreateDate>\n</rdf:Description>\n";
  if (!name.empty()) {
    s += "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">";
    s += xmltext(name);
    s += "</rdf:li></rdf:Alt></dc:title>\n</rdf:Description>\n";
  }
  s += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return s;
}

// The sRGB profile of the output intent, from Debian's packages.
std::string profile(Run& r) {
  static const char* const kPaths[] = {"/usr/share/color/icc/sRGB.icc",
                                       "/usr/share/color/icc/ghostscript/srgb.icc"};
  for (const char* path : kPaths) {
    std::ifstream f(path, std::ios::binary);
    if (!f) continue;
    std::ostringstream s;
    s << f.rdbuf();
    if (s.str().size() > 128) return s.str();
  }
  fatalf(r, "", 1, "no sRGB colour profile for the PDF: install the package icc-profiles-free.\n");
}

}  // namespace

int writeinfo(Run& r, Doc& d, int* xmp, int* intent) {
  std::tm tm = createtime();
  std::u32string name = title(r);
  char date[64];
  std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  int info = d.file.reserve();
  std::string s = "<< /Producer (" + std::string(kBanner) + ") /CreationDate (" + date + ")";
  if (!name.empty()) s += " /Title " + utf16string(name);
  d.file.object(info, s + " >>");
  *xmp = d.file.reserve();
  d.file.stream(*xmp, "/Type /Metadata /Subtype /XML", metadata(tm, name));
  int icc = d.file.reserve();
  d.file.stream(icc, "/N 3 /Filter /FlateDecode", deflate(profile(r)));
  *intent = d.file.reserve();
  d.file.object(*intent,
                "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier "
                "(sRGB IEC61966-2.1) /Info (sRGB IEC61966-2.1) /DestOutputProfile " +
                    std::to_string(icc) + " 0 R >>");
  d.fingerprint += date + utf8(name);
  return info;
}

// The identifier: a digest of what makes the document itself (its date, title, pages, glyphs
// and length), the same in every run that makes the same file.
std::string documentid(const Doc& d) {
  std::string src =
      d.fingerprint + "/" + std::to_string(d.pages) + "/" + std::to_string(d.file.offset());
  uint64_t h1 = 1469598103934665603u, h2 = 0x9E3779B97F4A7C15u;
  for (unsigned char c : src) {
    h1 = (h1 ^ c) * 1099511628211u;
    h2 = (h2 ^ c) * 0x100000001B3u + (h2 >> 29);
  }
  char id[40];
  std::snprintf(id, sizeof id, "%016llX%016llX", static_cast<unsigned long long>(h1),
                static_cast<unsigned long long>(h2));
  return std::string("[<") + id + "> <" + id + ">]";
}

}  // namespace wem::pdf
