// Navigation, written at the end: the link annotations of the pages, whose targets are known
// by then, and the outline made from the contents entries, each under the nearest entry before
// it with a smaller indent.
#include <string>

#include "output/pdf/doc.h"
#include "text/bytes.h"

namespace wem::pdf {
namespace {

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// A page ordinal within the pages written: an entry made after the last page names that page.
int32_t onpage(const Doc& d, int64_t t) {
  if (t > d.pages) t = d.pages;
  if (t < 1) t = 1;
  return static_cast<int32_t>(t);
}

// The page a link names, from the low 16 bits of its ordinal: the last page with
// those bits not after the page after `from`, within the pages written.
int32_t targetpage(const Doc& d, uint32_t target, int32_t from) {
  int64_t t = target & 0xFFFFu;
  int64_t limit = static_cast<int64_t>(from) + 1;
  if (limit > t) t += (limit - t) / 0x10000 * 0x10000;
  return onpage(d, t);
}

std::string dest(Doc& d, int32_t page) {
  return "[" + std::to_string(pageobject(d, page)) + " 0 R /XYZ null null null]";
}

}  // namespace

void writeannots(Doc& d) {
  for (const Annots& a : d.annots) {
    std::string s = "[";
    for (const Link& l : a.links) {
      s += "\n<< /Type /Annot /Subtype /Link /F 4 /Border [0 0 0] /Rect [" + num(l.x0) + " " +
           num(l.y0) + " " + num(l.x1) + " " + num(l.y1) + "] /Dest " +
           dest(d, targetpage(d, l.target, l.from)) + " >>";
    }
    d.file.object(a.object, s + " ]");
  }
}

int writeoutline(Doc& d) {
  size_t n = d.outline.size();
  if (n == 0) return 0;
  // Item i + 1 is outline.at(i); item 0 is the root.
  std::vector<size_t> parent(n + 1, 0), first(n + 1, 0), last(n + 1, 0), prev(n + 1, 0),
      next(n + 1, 0), count(n + 1, 0);
  std::vector<size_t> open;  // the items that can still take children
  for (size_t i = 1; i <= n; i++) {
    int32_t indent = d.outline[i - 1].indent;
    while (!open.empty() && d.outline[open.back() - 1].indent >= indent) open.pop_back();
    size_t p = open.empty() ? 0 : open.back();
    parent[i] = p;
    if (last[p] != 0) {
      next[last[p]] = i;
      prev[i] = last[p];
    } else {
      first[p] = i;
    }
    last[p] = i;
    for (size_t a = p;; a = parent[a]) {
      count[a]++;
      if (a == 0) break;
    }
    open.push_back(i);
  }
  std::vector<int> obj(n + 1);
  for (size_t i = 0; i <= n; i++) obj[i] = d.file.reserve();
  auto ref = [&](size_t i) { return std::to_string(obj[i]) + " 0 R"; };
  d.file.object(obj[0], "<< /Type /Outlines /First " + ref(first[0]) + " /Last " + ref(last[0]) +
                            " /Count " + std::to_string(count[0]) + " >>");
  for (size_t i = 1; i <= n; i++) {
    const OutlineItem& it = d.outline[i - 1];
    std::string s = "<< /Title " + utf16string(it.title) + " /Parent " + ref(parent[i]);
    if (prev[i]) s += " /Prev " + ref(prev[i]);
    if (next[i]) s += " /Next " + ref(next[i]);
    if (first[i])
      s += " /First " + ref(first[i]) + " /Last " + ref(last[i]) + " /Count " +
           std::to_string(count[i]);
    s += " /Dest " + dest(d, onpage(d, it.page)) + " >>";
    d.file.object(obj[i], s);
  }
  return obj[0];
}

std::u32string titletext(Run& r, const char* text) {
  std::u32string s;
  bool blank = false;
  for (const char* p = text; *p && *p != '\n';) {
    if (*p == '\v') {
      p += escapelength(p);
      continue;
    }
    int n = pairlength(p);
    uint16_t code = n == 2 ? static_cast<uint16_t>(static_cast<unsigned char>(p[0]) << 8 |
                                                   static_cast<unsigned char>(p[1]))
                           : static_cast<unsigned char>(p[0]);
    p += n;
    char32_t c = unicodeof(r, code);
    if (c == 0 || c == ' ' || c == 0x3000) {
      blank = !s.empty();
      continue;
    }
    if (blank) s += U' ';
    blank = false;
    s += c;
  }
  return s;
}

}  // namespace wem::pdf
