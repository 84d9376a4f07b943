// UTF-8 at the run's edges: the codec applied to command-line text and names with the run's
// table of user-defined codes, and the reports of what decoding met.
#include "text/edges.h"

#include <cstdio>

#include "driver/driver.h"

namespace wem {

std::string innertext(Run& r, const std::string& text) {
  if (!r.settings.utf8) return text;
  std::string inner = decodetext(r.edges.area, text, r.edges.notes);
  reportnotes(r);
  return inner;
}

std::string osname(Run& r, const char* name) {
  if (!r.settings.utf8) return name;
  return encodetext(r.edges.area, name);
}

void reportnotes(Run& r) {
  DecodeNotes& notes = r.edges.notes;
  if (!notes.invalid && notes.lost.empty()) return;
  if (notes.invalid) warning(r, "invalid UTF-8 replaced by \x81\xAC");
  for (char32_t c : notes.lost) {
    char message[64];
    std::snprintf(message, sizeof message, "no code left for U+%04X: replaced by \x81\xAC",
                  static_cast<unsigned>(c));
    warning(r, message);
  }
  notes = DecodeNotes{};
}

}  // namespace wem
