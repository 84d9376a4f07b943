// Drawing one line of a page: its glyphs set on the column grid in runs of one font and scale,
// each glyph moved to its column by the offsets of TJ; rules, underlines and links around the
// cells that carry them; upper-line cells raised half a line.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "output/pdf/doc.h"
#include "text/bytes.h"
#include "text/utf8.h"

namespace wem::pdf {
namespace {

// The character drawn for one that no font has: the geta mark.
constexpr char32_t kMark = 0x3013;

// Numbers as PDF writes them: at most three decimals, no trailing zeros.
void putnum(std::string& s, double v) {
  long long m = std::llround(v * 1000);
  if (m < 0) {
    s += '-';
    m = -m;
  }
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, m / 1000);
  s.append(buf, res.ptr);
  int frac = static_cast<int>(m % 1000);
  if (frac != 0) {
    s += '.';
    s += static_cast<char>('0' + frac / 100);
    if (frac % 100 != 0) s += static_cast<char>('0' + frac / 10 % 10);
    if (frac % 10 != 0) s += static_cast<char>('0' + frac % 10);
  }
}

// The fonts tried for a cell, in order: for CP932's double-byte characters the Japanese font
// first, for all others (single bytes, and the characters CP932 lacks, which stand on codes of
// its user-defined area) the monospaced one; the other weight last.
const Role kOrder[2][2][kRoles] = {
    {{kMono, kMincho, kMonoBold, kGothic}, {kMincho, kMono, kGothic, kMonoBold}},
    {{kMonoBold, kGothic, kMono, kMincho}, {kGothic, kMonoBold, kMincho, kMono}},
};

bool findglyph(Run& r, Doc& d, const Role* order, char32_t c, Role* role, uint16_t* gid) {
  for (int i = 0; i < kRoles; i++) {
    Role f = order[i];
    uint16_t g = d.fonts.lookup(r, f, c);
    if (g == 0 && twin(c) != 0) g = d.fonts.lookup(r, f, twin(c));
    if (g != 0) {
      *role = f;
      *gid = g;
      return true;
    }
  }
  return false;
}

void warnmissing(Run& r, Doc& d, char32_t c) {
  for (char32_t w : d.warned)
    if (w == c) return;
  d.warned.push_back(c);
  // Lines are drawn when they are output, well after they were read: the message names the
  // character, not a place in the input.
  plainf(r, Level::Warning, "warning: no font has the character U+%04X; it is drawn as U+3013.\n",
         static_cast<unsigned>(c));
}

// The glyph of a cell code, found once for each code and weight.
Glyph resolve(Run& r, Doc& d, uint16_t code, bool bold) {
  std::vector<Glyph>& cache = d.resolved[bold];
  if (cache.empty()) cache.assign(0x10000, Glyph{kRoles, 0, 0});
  if (cache[code].role != kRoles) return cache[code];
  char32_t c = unicodeof(r, code);
  int lead = code >> 8;
  const Role* order = kOrder[bold][lead != 0 && (lead < 0xF0 || lead > 0xF9)];
  Role role = kMono;
  uint16_t gid = 0;
  if (!findglyph(r, d, order, c, &role, &gid)) {
    warnmissing(r, d, c);
    if (!findglyph(r, d, kOrder[bold][1], kMark, &role, &gid)) {
      fatalf(r, "", 1, "no font has U+3013 either.\n");
    }
  }
  Glyph g = d.fonts.use(role, gid, c);
  g.advance = static_cast<uint16_t>(d.fonts.advance(r, g.role, g.cid));
  cache[code] = g;
  return g;
}

// A single byte that draws nothing: blanks, control characters and the bytes that are no
// character of their own.
bool blankcode(uint16_t code) {
  return code <= 0x20 || code == 0x7F || (code >= 0x80 && (code < 0xA1 || code > 0xDF));
}

// The run of glyphs being set on a line, written straight into the page's text.
struct Setter {
  Setter(Doc& doc, double baseline) : d(doc), t(doc.text), y(baseline) {}
  Doc& d;
  std::string& t;
  double y;
  bool open = false;
  Style style{};
  double pen = 0;   // where the next glyph would go without an offset
  double unit = 0;  // points moved by one thousandth of an offset
  bool inhex = false;
  std::vector<std::pair<double, Glyph>> spaces;  // blanks waiting for a glyph after them

  void close() {
    if (!open) return;
    t.append(inhex ? ">] TJ\n" : "] TJ\n");
    open = false;
    spaces.clear();
  }

  void start(const Style& s, double x) {
    close();
    if (s.role != d.lastrole) {
      t += "/F";
      t += static_cast<char>('1' + s.role);
      t += " 11 Tf\n";
      d.lastrole = s.role;
    }
    if (s.hidden != d.lasthidden) {
      t += s.hidden ? "3 Tr\n" : "0 Tr\n";
      d.lasthidden = s.hidden;
    }
    if (s.scale != d.lastscale) {
      putnum(t, s.scale * 100);
      t += " Tz\n";
      d.lastscale = s.scale;
    }
    t += "1 0 0 1 ";
    putnum(t, x);
    t += ' ';
    putnum(t, y + s.rise);
    t += " Tm\n[";
    style = s;
    open = true;
    pen = x;
    unit = kSize * s.scale / 1000;
    inhex = false;
  }

  void glyph(Glyph g, double x) {
    // The offset that brings the glyph to its column; most glyphs are where the one before
    // left the pen.
    double q = (pen - x) / unit;
    if (q <= -0.5 || q >= 0.5) {
      long n = std::lround(q);
      char buf[24];
      char* p = buf;
      if (inhex) *p++ = '>';
      p = std::to_chars(p, buf + sizeof buf, n).ptr;
      *p++ = '<';
      t.append(buf, p);
      pen -= static_cast<double>(n) * unit;
    } else if (!inhex) {
      t += '<';
    }
    inhex = true;
    static constexpr char kHex[] = "0123456789ABCDEF";
    char hex[4] = {kHex[g.cid >> 12], kHex[g.cid >> 8 & 0xF], kHex[g.cid >> 4 & 0xF],
                   kHex[g.cid & 0xF]};
    t.append(hex, 4);
    pen += g.advance * unit;
  }

  void put(Glyph g, const Style& s, double x) {
    if (!open || !(s == style) || x < pen - 0.01) {
      start(s, x);
    } else if (!spaces.empty()) {
      for (auto& [sx, sg] : spaces) glyph(sg, sx);
      spaces.clear();
    }
    glyph(g, x);
  }

  // A blank inside a run of its font is drawn when a glyph follows it; elsewhere it is left out.
  void blank(Glyph g, const Style& s, double x) {
    if (open && s == style) spaces.emplace_back(x, g);
  }
};

// The characters after the first of a unit of several (-u: a letter and its accents, an emoji
// and its modifiers), drawn over the first where the first's font has them as marks of no
// advance; the others are left out, with one warning each.
void drawmarks(Run& r, Doc& d, Setter& set, uint16_t code, const Style& s, double x) {
  int i = userindex(code);
  const UserArea& a = r.edges.area;
  if (i < 0 || static_cast<size_t>(i) >= a.cluster.size()) return;
  const std::string& u = a.cluster[static_cast<size_t>(i)];
  const auto* p = reinterpret_cast<const unsigned char*>(u.data());
  const auto* end = p + u.size();
  bool first = true;
  while (p < end) {
    int n = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
    if (end - p <= n) return;
    char32_t c = n == 0 ? *p : *p & (0x3F >> n);
    for (int k = 1; k <= n; k++) c = c << 6 | (p[k] & 0x3F);
    p += n + 1;
    if (first) {
      first = false;
      continue;
    }
    uint16_t gid = d.fonts.lookup(r, s.role, c);
    if (gid != 0 && d.fonts.advance(r, s.role, gid) == 0) {
      set.put(d.fonts.use(s.role, gid, c), s, x);
    } else if (std::find(d.warned.begin(), d.warned.end(), c) == d.warned.end()) {
      d.warned.push_back(c);
      plainf(r, Level::Warning,
             "warning: no font has the character U+%04X as a mark; it is left out.\n",
             static_cast<unsigned>(c));
    }
  }
}

// True for a double-byte code set as a double-byte character: every code but the units of the
// user-defined area that -u sets narrow.
bool widecode(const Run& r, uint16_t code) {
  const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  return code > 0xFF && pairform(r.edges.area, pair) == UnitForm::Wide;
}

// The horizontal scale of a cell drawn in a font: the single-byte font is set 6 points wide,
// the Japanese fonts at their own width (a double-byte cell is two columns); double width
// doubles it, narrow halves a double-byte character.
double scaleof(Run& r, Doc& d, Role role, const Cell& c) {
  bool mono = role == kMono || role == kMonoBold;
  if (mono && d.monoscale == 0) {
    int adv = d.fonts.advance(r, role, d.fonts.lookup(r, role, ' '));
    d.monoscale = adv > 0 ? std::round(kColumn * 1e8 / (adv * kSize)) / 1e5 : 1;
  }
  double s = mono ? d.monoscale : 1;
  if (c.attr & kAttrWide) s *= 2;
  if ((c.attr & kAttrNarrow) && widecode(r, c.code)) s /= 2;
  return s;
}

void segment(Doc& d, double x0, double y0, double x1, double y1) {
  std::string& p = d.paths;
  putnum(p, x0);
  p += ' ';
  putnum(p, y0);
  p += " m ";
  putnum(p, x1);
  p += ' ';
  putnum(p, y1);
  p += " l S\n";
}

// A rule cell: vertical strokes for | and !, horizontal ones for - = ~ _, both for + * #; any
// other character is a blank of the rule. Every character of a rule is also there as text that
// is not drawn, so that the rule copies out as the characters it was made of. A vertical rule
// cell of a tall line goes on through
// the line above.
void rule(Doc& d, const Cell& c, double x, double y, bool tall) {
  double w = c.cols * kColumn;
  double p = d.geo.pitch;
  char ch = static_cast<char>(c.code);
  bool vertical = c.code < 0x80 && std::strchr("|!+*#", ch) != nullptr;
  bool horizontal = c.code < 0x80 && std::strchr("-=~_+*#", ch) != nullptr;
  if (vertical) segment(d, x + w / 2, y - p / 4, x + w / 2, y + p * 3 / 4 + (tall ? p : 0));
  if (horizontal) segment(d, x, y + p / 4, x + w, y + p / 4);
}

}  // namespace

void drawline(Run& r, Doc& d) {
  bool tall = false;
  for (const Cell& c : d.cells) tall = tall || (c.attr & kAttrUpper);
  if (tall) d.row++;
  const Geometry& g = d.geo;
  double y = g.paperh - g.tmargin - d.row * g.pitch;
  Setter set(d, y);
  double under = -1;  // where the open underline starts
  double linkx = -1;  // where the open link starts
  uint32_t linkto = 0;
  double x = g.lmargin;
  auto endmarks = [&](const Cell* c, double at) {
    bool u = c && (c->attr & kAttrUnder);
    if (under >= 0 && !u) {
      segment(d, under, y - 2, at, y - 2);
      under = -1;
    }
    if (u && under < 0) under = at;
    bool l = c && (c->attr & kAttrRef);
    if (linkx >= 0 && (!l || c->high != linkto)) {
      d.links.push_back({linkx, y - g.pitch / 4, at, y + g.pitch * 3 / 4, linkto, d.pages + 1});
      linkx = -1;
    }
    if (l && linkx < 0) {
      linkx = at;
      linkto = c->high;
    }
  };
  for (const Cell& c : d.cells) {
    x = g.lmargin + c.col * kColumn;
    if ((c.attr & (kAttrUnder | kAttrRef)) || under >= 0 || linkx >= 0) endmarks(&c, x);
    bool ruled = c.attr & kAttrRules;
    if (ruled) rule(d, c, x, y, tall && (c.attr & kAttrVrule));
    if (c.code <= 0xFF && blankcode(c.code)) {
      if (c.code == ' ') {
        Glyph sp = resolve(r, d, c.code, c.attr & kAttrBold);
        set.blank(sp, {sp.role, scaleof(r, d, sp.role, c), 0, ruled}, x);
      }
      continue;
    }
    Glyph gl = resolve(r, d, c.code, c.attr & kAttrBold);
    Style s{gl.role, scaleof(r, d, gl.role, c), (c.attr & kAttrUpper) ? g.pitch / 2 : 0, ruled};
    double at = x;
    double width = gl.advance * kSize * s.scale / 1000;
    double room = c.cols * kColumn;
    if (width < room - 0.01 && c.code > 0xFF && (gl.role == kMono || gl.role == kMonoBold))
      at += (room - width) / 2;  // a single-byte glyph in a double-byte cell stands in its middle
    set.put(gl, s, at);
    if (c.code > 0xFF) drawmarks(r, d, set, c.code, s, at + width);
  }
  set.close();
  if (!d.cells.empty()) {
    const Cell& last = d.cells.back();
    endmarks(nullptr, g.lmargin + (last.col + last.cols) * kColumn);
  }
  d.row++;
}

bool drawplain(Run& r, Doc& d, const char* text, size_t n) {
  const char* p = text;
  const char* end = text + n;
  while (p < end && *p == ' ') p++;
  while (end > p && end[-1] == ' ') end--;
  for (const char* q = p; q < end; q++) {
    auto c = static_cast<unsigned char>(*q);
    if (!d.plainknown[c]) {
      d.plainknown[c] = true;
      Cell cell{c, 0, 1, 0, 0};
      Glyph gl = resolve(r, d, c, false);
      double width = gl.advance * kSize * scaleof(r, d, gl.role, cell) / 1000;
      d.plainok[c] = gl.role == kMono && std::fabs(width - kColumn) < 1e-4;
      static constexpr char kHex[] = "0123456789ABCDEF";
      char* h = d.plainhex[c];
      h[0] = kHex[gl.cid >> 12];
      h[1] = kHex[gl.cid >> 8 & 0xF];
      h[2] = kHex[gl.cid >> 4 & 0xF];
      h[3] = kHex[gl.cid & 0xF];
    }
    if (!d.plainok[c]) return false;
  }
  if (p < end) {
    Setter set(d, d.geo.paperh - d.geo.tmargin - d.row * d.geo.pitch);
    set.start({kMono, d.monoscale, 0, false},
              d.geo.lmargin + static_cast<double>(p - text) * kColumn);
    std::string& t = d.text;
    size_t at = t.size();
    t.resize(at + 1 + 4 * static_cast<size_t>(end - p));
    char* out = t.data() + at;
    *out++ = '<';
    for (const char* q = p; q < end; q++, out += 4)
      std::memcpy(out, d.plainhex[static_cast<unsigned char>(*q)], 4);
    set.inhex = true;
    set.close();
  }
  d.row++;
  return true;
}

char32_t unicodeof(Run& r, uint16_t code) {
  if (code < 0x80) return (code < 0x20 || code == 0x7F) ? 0 : code;
  if (code >= 0xA1 && code <= 0xDF) return 0xFF61 + (code - 0xA1);
  if (code <= 0xFF) return 0;
  char cell[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  std::string s;
  encodeutf8(r.edges.area, cell, 2, s);
  const auto* u = reinterpret_cast<const unsigned char*>(s.data());
  if (s.empty()) return 0;
  if (u[0] < 0x80) return u[0];
  int n = u[0] >= 0xF0 ? 3 : u[0] >= 0xE0 ? 2 : 1;
  if (s.size() < static_cast<size_t>(n + 1)) return 0xFFFD;
  char32_t c = u[0] & (0x3F >> n);
  for (int i = 1; i <= n; i++) c = c << 6 | (u[i] & 0x3F);
  return c;
}

}  // namespace wem::pdf
