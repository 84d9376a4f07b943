// Formatter: formatting environments, the tokenizer, line filling and justification, page
// assembly with headers and footers, and the index and contents.
#pragma once

#include <cstdint>

#include "core/run.h"

namespace wem {

// Formatting environment.
FormatEnv* newenv(Run& r, int32_t ll, int32_t pl, uint32_t mode);
void endenv(Run& r, FormatEnv* env);

// Tokenizer.
// Break classes, from the Japanese line-break rules. Their order matters: the line filler breaks
// after a token of class kClassOrdinary or above before one of kClassOrdinary or below.
enum : int8_t {
  kClassOpening = -1,     // no line break directly after the token
  kClassOrdinary = 0,     //
  kClassClosing = 1,      // no line break directly before the token
  kClassPunctuation = 2,  // as closing; and a double-byte one may take a justification space
                          // after it, and Japanese text after it is not glued to it
};
void textline(Run& r, FormatEnv* env);
void freetoken(Run& r, Token* token);
// Break class of a text by the table alone; a token keeps it from when its text was set.
int8_t textclass(const char* text, int32_t len, uint32_t type);
int breakclass(const Token* token);
// Columns of a text. `units` is the run's user-defined area with -u, whose narrow units take
// one column or none (text/utf8.h), and none without.
int textwidth(const char* text, uint32_t attr, const UserArea* units = nullptr);
// The user-defined area text of the run is measured with: the run's with -u, else none.
inline const UserArea* unitsof(const Run& r) {
  return r.settings.utf8 ? &r.edges.area : nullptr;
}
void insertstring(Run& r, FormatEnv* env, const char* arg);  // .si
// .lb: the label padded with spaces to width columns (one space when it is as wide or wider).
void insertlabel(Run& r, FormatEnv* env, int32_t width, const char* arg);

// Line filler.
void wrap(Run& r, FormatEnv* env);
void wrapall(Run& r, FormatEnv* env);  // run wrap while tokens are pending
int preline(Run& r, FormatEnv* env);
int putspace(Run& r, FormatEnv* env, int pos, uint32_t attr, int count);
bool inexceptions(Run& r, const char* word, const char* punct);

// Page assembly.
// Lines taken by a header, and by a footer: two empty lines, the title, two empty lines. A page
// keeps the footer's lines free below its body.
constexpr int32_t kFrameLines = 5;
void initpage(Run& r);  // start-up: the three title buffers
void putbuf(Run& r, FormatEnv* env);
void putbare(Run& r, FormatEnv* env);  // putbuf for a line known to hold no attribute escape
void pageedge(Run& r, FormatEnv* env, bool footer);
void puttitle(Run& r, const char* left, const char* centre, const char* right, FormatEnv* env);
void blankline(Run& r, FormatEnv* env);
void pagestart(Run& r, FormatEnv* env);
// Writes empty lines until the page ends (cl back to 0); stops early when a step neither ends
// the page nor moves down it, as with a page length too small for any body line.
void fillpage(Run& r, FormatEnv* env);

// Index and contents.
// A page number as a link: the reference escape carrying the PDF object number in its high half,
// the page number (`aligned`: right-aligned in kPageColumns columns, as in the contents; else as
// it is, as in the index), and the escape back to 0, so a device macro can make a link of it.
// Writes at most kReferenceSize bytes and a terminator; returns the bytes before the terminator.
constexpr int kPageColumns = 5;
constexpr int kReferenceSize = 40;
int pagereference(char* dest, int32_t object, int32_t page, bool aligned);
// .ix and .ik: the text up to its line feed, sorted by the key's (none: by the text).
void addindex(Run& r, const char* text, const char* key, int32_t page);
void putindex(Run& r, FormatEnv* env, const Index* index);  // .ip
bool sameindex(const Index* a, const Index* b);             // the same entries with the same pages
void opencontents(Run& r, FormatEnv* env);                  // .(t, making the store at the first
void recordcontents(Run& r, FormatEnv* env);                // a text line under .(t
void putcontents(Run& r, FormatEnv* env);                   // .tp
// .tc: writes contents records kept in a string (one a line, as the store holds them) as .tp
// writes the store's, after setting the pending text.
void putrecords(Run& r, FormatEnv* env, const std::string& records);
void clipcolumns(char* dest, const char* text, int columns);
// The same with -u, where a narrow unit is two bytes and one column or none: at most `room`
// bytes. The destination is always terminated; returns its length.
size_t clipunits(char* dest, const char* text, int columns, size_t room, const UserArea& area);

}  // namespace wem
