// UTF-8 at the run's edges: the codec applied to command-line text, names and output with the
// run's table of user-defined codes, and the reports of what decoding met.
#include "buffers/edges.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "buffers/buffers.h"
#include "core/core.h"

namespace wem {
namespace {

// True when every byte of the text is ASCII and none is NUL: its UTF-8 is the text itself.
// Eight bytes a round: a byte with its high bit set, or one that borrows when one is taken from
// each byte (only a NUL does, among bytes below 0x80), shows in the high bits.
bool plainascii(const char* text, size_t len) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= len; i += 8) {
    uint64_t w;
    std::memcpy(&w, text + i, sizeof w);
    if ((w | ((w - kOnes) & ~w)) & kHighs) return false;
  }
  for (; i < len; i++) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string innertext(Run& r, const std::string& text) {
  if (!r.settings.utf8) return text;
  std::string inner = decodetext(r.edges.area, text, r.edges.notes);
  reportnotes(r);
  return inner;
}

std::string shownname(Run& r, const std::string& name) {
  if (!r.settings.utf8) return name;
  DecodeNotes unreported;
  return decodetext(r.edges.area, name, unreported);
}

std::string osname(Run& r, const char* name) {
  if (!r.settings.utf8) return name;
  return encodetext(r.edges.area, name);
}

// The encoded text is made in one string kept for the run, so a write allocates nothing once the
// string has grown to the longest text. Plain ASCII is written as it is.
int pututf8(Run& r, const char* text, size_t len, Stream stream) {
  if (plainascii(text, len)) return workwrite(r, text, len, stream);
  std::string& out = r.edges.out;
  out.clear();
  encodeutf8(r.edges.area, text, len, out);
  return workputs(r, out.c_str(), stream);
}

void fontcell(Run& r, unsigned char* cell) {
  if (!isuserlead(static_cast<char>(cell[0]))) return;
  UserArea& area = r.edges.area;
  auto code = static_cast<uint16_t>(cell[0] << 8 | cell[1]);
  bool exact = true;
  uint16_t drawn = fontcode(area, code, exact);
  cell[0] = static_cast<unsigned char>(drawn >> 8);
  cell[1] = static_cast<unsigned char>(drawn & 0xFF);
  if (exact || !area.substituted.insert(code).second) return;
  // The message is internal text, as every message is; the diagnostics stream encodes it.
  char message[96];
  std::snprintf(message, sizeof message, "U+%04X is beyond the device fonts: drawn as %c%c",
                static_cast<unsigned>(unitcharacter(area, code)), static_cast<char>(drawn >> 8),
                static_cast<char>(drawn & 0xFF));
  warning(r, message);
}

void reportnotes(Run& r) {
  DecodeNotes& notes = r.edges.notes;
  if (!notes.invalid && notes.lost.empty() && !notes.nul) return;
  if (notes.nul) warning(r, "NUL byte: the rest of the line is dropped.");
  if (notes.invalid && invalidline(r)) {
    warning(r, "invalid UTF-8 replaced by \x81\xAC");
    aftershown(r);
  }
  for (char32_t c : notes.lost) {
    char message[64];
    std::snprintf(message, sizeof message, "no code left for U+%04X: replaced by \x81\xAC",
                  static_cast<unsigned>(c));
    warning(r, message);
  }
  notes = DecodeNotes{};
}

}  // namespace wem
