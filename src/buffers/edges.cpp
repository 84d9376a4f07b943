// UTF-8 at the run's edges: the codec applied to command-line text, names and output with the
// run's table of user-defined codes, and the reports of what decoding met.
#include "buffers/edges.h"

#include <cstdio>

#include "buffers/buffers.h"
#include "core/core.h"

namespace wem {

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
// string has grown to the longest text.
int pututf8(Run& r, const char* text, size_t len, Stream stream) {
  std::string& out = r.edges.out;
  out.clear();
  encodeutf8(r.edges.area, text, len, out);
  return workputs(r, out.c_str(), stream);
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
