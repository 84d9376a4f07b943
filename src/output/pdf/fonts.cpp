// Loading the fonts, finding glyphs, and embedding the subsets: for each font used, a Type0 font
// with Identity-H over a CIDFontType2 whose character codes are the full font's glyph numbers,
// the subset program, the map from those codes to the subset's glyphs, the set of codes
// present, the widths and the ToUnicode map.
#include "output/pdf/fonts.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <cstdio>
#include <string>

#include "core/core.h"
#include "output/pdf/cmap.h"
#include "output/pdf/fontfind.h"

namespace wem::pdf {
namespace {

std::string num(long v) {
  return std::to_string(v);
}

// The subset's tag: six capital letters from the glyphs it holds, so the same glyphs give the
// same name in every run.
std::string subsettag(const std::vector<char32_t>& text) {
  // FNV-1a over each used code and its character. Codes with no character are skipped, so the tag
  // depends only on which codes are used and what they stand for.
  uint64_t h = 1469598103934665603u;
  for (size_t gid = 0; gid < text.size(); gid++) {
    if (text[gid] == 0) continue;
    h = (h ^ gid) * 1099511628211u;
    h = (h ^ text[gid]) * 1099511628211u;
  }
  std::string tag;
  // Six base-26 digits taken from the low end of the hash, each a capital letter.
  for (int i = 0; i < 6; i++) {
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag;
}

std::string psname(hb_face_t* face) {
  char name[128];
  unsigned len = sizeof name;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, name);
  std::string s;
  for (const char* p = name; *p; p++)
    if (*p > ' ' && *p < 0x7F && !std::strchr("()<>[]{}/%#", *p)) s += *p;
  return s.empty() ? "Font" : s;
}

// The font's bounding box from its head table, in thousandths of an em.
std::string fontbbox(hb_face_t* face, unsigned upem) {
  hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned len = 0;
  // Bytes 36 to 43 of head are xMin, yMin, xMax and yMax as big-endian signed 16-bit values. A
  // shorter table leaves [0 0 1000 1000].
  const auto* d = reinterpret_cast<const unsigned char*>(hb_blob_get_data(head, &len));
  long v[4] = {0, 0, 1000, 1000};
  if (len >= 44) {
    for (int i = 0; i < 4; i++) {
      int16_t x = static_cast<int16_t>(d[36 + 2 * i] << 8 | d[37 + 2 * i]);
      // Division truncates toward zero. For example, with upem 2048, an xMin of -21 becomes -10.
      v[i] = static_cast<long>(x) * 1000 / static_cast<long>(upem);
    }
  }
  hb_blob_destroy(head);
  return "[" + num(v[0]) + " " + num(v[1]) + " " + num(v[2]) + " " + num(v[3]) + "]";
}

long metric(hb_font_t* font, hb_ot_metrics_tag_t tag, unsigned upem, long fallback) {
  hb_position_t v = 0;
  // Get sets the scale to upem, so v is in font units. A font without the metric gets the fallback
  // given by the caller.
  if (!hb_ot_metrics_get_position(font, tag, &v)) return fallback;
  return static_cast<long>(v) * 1000 / static_cast<long>(upem);
}

// The widths of the codes used: runs of consecutive codes, each with its list of widths.
std::string widths(Run& r, Fonts& fonts, Role role, const std::vector<char32_t>& text) {
  // Example: codes 3, 4, 5 and 9 in use give "[3 [w3 w4 w5]\n9 [w9]\n]". Each gap starts a new
  // run, and back() turns the run's last space into "]".
  std::string s = "[";
  size_t n = text.size();
  for (size_t gid = 0; gid < n;) {
    if (text[gid] == 0) {
      gid++;
      continue;
    }
    s += num(static_cast<long>(gid)) + " [";
    for (; gid < n && text[gid] != 0; gid++)
      s += num(fonts.advance(r, role, static_cast<uint16_t>(gid))) + " ";
    s.back() = ']';
    s += "\n";
  }
  return s + "]";
}

}  // namespace

char32_t twin(char32_t c) {
  // Each pair maps both ways, so either character of a pair finds the other.
  switch (c) {
    case 0x2014:
      return 0x2015;
    case 0x2015:
      return 0x2014;
    case 0x301C:
      return 0xFF5E;
    case 0xFF5E:
      return 0x301C;
    case 0x2212:
      return 0xFF0D;
    case 0xFF0D:
      return 0x2212;
  }
  return 0;
}

Fonts::~Fonts() {
  // Each font is destroyed before its face, and the face before its blob: the reverse of the order
  // get creates them.
  for (Font& f : fonts_) {
    hb_font_destroy(f.font);
    hb_face_destroy(f.face);
    hb_blob_destroy(f.blob);
  }
}

Font& Fonts::get(Run& r, Role role) {
  Font& f = fonts_[role];
  // Loads only once. findfont ends the run when no file is found, so the code after it always has
  // a file name.
  if (f.loaded) return f;
  f.file = findfont(r, role);
  f.blob = hb_blob_create_from_file(f.file.c_str());
  f.face = hb_face_create(f.blob, 0);
  // Only fonts with a glyf table (TrueType outlines) are accepted, because write embeds each font
  // as CIDFontType2 with /FontFile2.
  hb_blob_t* glyf = hb_face_reference_table(f.face, HB_TAG('g', 'l', 'y', 'f'));
  bool truetype = hb_blob_get_length(glyf) > 0;
  hb_blob_destroy(glyf);
  if (!truetype) {
    fatalf(r, "", 1, "%s: not a TrueType font.\n", f.file.c_str());
  }
  f.font = hb_font_create(f.face);
  f.upem = hb_face_get_upem(f.face);
  // A scale of upem makes advances and metrics come out in font units; advance and metric turn
  // them into thousandths of an em.
  hb_font_set_scale(f.font, static_cast<int>(f.upem), static_cast<int>(f.upem));
  f.glyphs = hb_face_get_glyph_count(f.face);
  // One text slot per glyph, so codes below glyphs are glyph numbers. The codes use adds later go
  // after them.
  f.text.assign(f.glyphs, 0);
  f.loaded = true;
  return f;
}

uint16_t Fonts::lookup(Run& r, Role role, char32_t c) {
  Font& f = get(r, role);
  hb_codepoint_t gid = 0;
  // The gid check keeps use and text in range. A glyph that is missing or out of range both give
  // 0.
  if (!hb_font_get_nominal_glyph(f.font, c, &gid) || gid >= f.text.size()) return 0;
  return static_cast<uint16_t>(gid);
}

Glyph Fonts::use(Role role, uint16_t gid, char32_t c) {
  // No get here: the font must already have been loaded through lookup or advance. Example: glyph
  // 120 drawn for U+2014 takes code 120. If U+2015 is later drawn with glyph 120, it gets a new
  // code equal to glyphs, with stand[0] = 120, and later U+2015s find that same code in the loop.
  Font& f = fonts_[role];
  f.used = true;
  if (f.text[gid] == 0 || f.text[gid] == c) {
    f.text[gid] = c;
    return {role, gid};
  }
  for (size_t cid = f.glyphs; cid < f.text.size(); cid++)
    if (f.text[cid] == c && f.stand[cid - f.glyphs] == gid)
      return {role, static_cast<uint16_t>(cid)};
  // Codes are 16-bit. Once 0xFFFF codes exist, c shares the glyph's own code, and that code's text
  // stays the first character given to it.
  if (f.text.size() >= 0xFFFF) return {role, gid};  // no code left: the glyph's own
  f.text.push_back(c);
  f.stand.push_back(gid);
  return {role, static_cast<uint16_t>(f.text.size() - 1)};
}

int Fonts::advance(Run& r, Role role, uint16_t cid) {
  Font& f = get(r, role);
  hb_codepoint_t gid = f.gid(cid);
  long a = hb_font_get_glyph_h_advance(f.font, gid);
  // Rounded to nearest. Example: upem 2048 and an advance of 1229 give (1229000 + 1024) / 2048 =
  // 600, a 0.6 em cell.
  return static_cast<int>((a * 1000 + f.upem / 2) / f.upem);
}

std::string Fonts::write(Run& r, File& file) {
  std::string resources;
  for (int role = 0; role < kRoles; role++) {
    Font& f = fonts_[role];
    // Only fonts that use has marked are embedded. Resource names come from the role, so /F1 is
    // always kMono and /F4 always kGothic.
    if (!f.used) continue;
    // The subset: the glyphs drawn (and the empty glyph 0, which every font keeps).
    hb_subset_input_t* in = hb_subset_input_create_or_fail();
    hb_set_t* glyphs = hb_subset_input_glyph_set(in);
    hb_set_add(glyphs, 0);
    size_t maxcode = 0;
    // maxcode ends as the highest code with a character, and it sizes gidmap, cidset and the
    // ToUnicode list.
    for (size_t cid = 0; cid < f.text.size(); cid++) {
      if (f.text[cid] == 0) continue;
      hb_set_add(glyphs, f.gid(cid));
      maxcode = cid;
    }
    hb_subset_input_set_flags(in, HB_SUBSET_FLAGS_NO_HINTING);
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(f.face, in);
    hb_face_t* sub = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
    if (sub == nullptr) {
      fatalf(r, "", 1, "%s: the font cannot be subset.\n", f.file.c_str());
    }
    // The subset renumbers its glyphs. gidmap gives each code its new number as two big-endian
    // bytes; codes with no character stay 0.
    const hb_map_t* newgid = hb_subset_plan_old_to_new_glyph_mapping(plan);
    std::string gidmap(2 * (maxcode + 1), '\0');
    std::string cidset((maxcode + 8) / 8, '\0');
    std::vector<std::pair<uint16_t, char32_t>> tu;
    for (size_t cid = 0; cid <= maxcode; cid++) {
      if (f.text[cid] == 0) continue;
      hb_codepoint_t to = hb_map_get(newgid, f.gid(cid));
      if (to == HB_MAP_VALUE_INVALID) to = 0;
      gidmap[2 * cid] = static_cast<char>(to >> 8);
      gidmap[2 * cid + 1] = static_cast<char>(to & 0xFF);
      // The first bit is the highest of each byte. Example: code 10 sets 0x20 in byte 1.
      cidset[cid / 8] = static_cast<char>(cidset[cid / 8] | (0x80 >> (cid % 8)));
      tu.emplace_back(static_cast<uint16_t>(cid), f.text[cid]);
    }
    hb_blob_t* program = hb_face_reference_blob(sub);
    unsigned plen = 0;
    const char* pdata = hb_blob_get_data(program, &plen);
    std::string name = subsettag(f.text) + "+" + psname(f.face);

    // All seven numbers are reserved before writing, because the Type0 font and the CID font refer
    // to objects written after them.
    int type0 = file.reserve(), cid = file.reserve(), desc = file.reserve();
    int fontfile = file.reserve(), map = file.reserve(), set = file.reserve(),
        unicode = file.reserve();
    file.object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                           " /Encoding /Identity-H /DescendantFonts [" + num(cid) +
                           " 0 R] /ToUnicode " + num(unicode) + " 0 R >>");
    // /DW 1000 applies only to codes left out of /W, and every used code is listed there.
    file.object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement"
                         " 0 >> /FontDescriptor " +
                         num(desc) + " 0 R /DW 1000 /CIDToGIDMap " + num(map) + " 0 R\n/W " +
                         widths(r, *this, static_cast<Role>(role), f.text) + " >>");
    // /Flags 5 is FixedPitch plus Symbolic for the monospaced roles; 4 is Symbolic alone.
    bool mono = role == kMono || role == kMonoBold;
    file.object(
        desc, "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + num(mono ? 5 : 4) +
                  " /FontBBox " + fontbbox(f.face, f.upem) + " /ItalicAngle 0 /Ascent " +
                  num(metric(f.font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, f.upem, 800)) +
                  " /Descent " +
                  num(metric(f.font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, f.upem, -200)) +
                  " /CapHeight " + num(metric(f.font, HB_OT_METRICS_TAG_CAP_HEIGHT, f.upem, 700)) +
                  " /StemV " + num(role == kMonoBold || role == kGothic ? 120 : 80) +
                  " /FontFile2 " + num(fontfile) + " 0 R /CIDSet " + num(set) + " 0 R >>");
    // /Length1 is the program's size before compression, while stream sets /Length to the deflated
    // size.
    file.stream(fontfile, "/Length1 " + num(plen) + " /Filter /FlateDecode",
                deflate(std::string_view(pdata, plen)));
    file.stream(map, "/Filter /FlateDecode", deflate(gidmap));
    file.stream(set, "/Filter /FlateDecode", deflate(cidset));
    file.stream(unicode, "/Filter /FlateDecode", deflate(tounicode(tu)));
    // The blobs are freed only after the program is written, because pdata points into the
    // subset's blob.
    hb_blob_destroy(program);
    hb_face_destroy(sub);
    hb_subset_plan_destroy(plan);
    hb_subset_input_destroy(in);
    resources += "/F" + num(role + 1) + " " + num(type0) + " 0 R ";
  }
  return resources;
}

}  // namespace wem::pdf
