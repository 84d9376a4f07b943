// Language services: sources and file search, the line reader, macros and hooks, variables,
// the expression evaluator, escapes and number formats, numeric arguments and the run's date.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/run.h"

namespace wem {

// Sources.
Source* opensource(Run& r, const char* name, Stream stream);
// A file named on the command line: the system gets the name's bytes as given (with -u too);
// the source is named for messages as the name shows decoded.
Source* openinput(Run& r, const std::string& given);
void closesource(Run& r, Source* source, bool closestream);
std::FILE* openreadable(const char* name, const char* mode);  // none for a directory
// Searched names: `shipped` is the directory of the files wem ships, searched last ("" for none);
// shippeddir finds it, and every lookup of a shipped file goes through it.
std::FILE* findfile(const char* name, const char* mode, const char* shipped);
std::string shippeddir();
// The places findfile tries for a name, in order, separated by ", " ("." for the name itself);
// "" for a name that is never searched.
std::string searchedplaces(const char* name, const char* shipped);
std::FILE* searchpath(const char* list, const char* name, const char* mode);

// Line reader. getbuf reads the next logical line of the current source into the environment's
// line buffer, and says what it found; every reader of lines goes through it.
enum class Got {
  // A line to process, text or command. A line of a macro body has its arguments put in.
  Line,
  // The end line of the macro body being run (".}}" in the macro store, with a caller below):
  // the caller's source is current again.
  BodyEnd,
  // A block end (the control character, blanks, "}"): the end of the block being run. The line
  // stays in the buffer.
  BlockEnd,
  // No line: the current source has ended, and the source below it, if any, is current again.
  Exhausted,
};
Got getbuf(Run& r, FormatEnv* env);
int joinline(Run& r, char* buf, int room, Stream stream);
void evalargs(Run& r, FormatEnv* env, char** args);

// Macros.
// Bucket of a name in the macro and variable tables: for each byte, value × 31 + the byte as a
// signed number, in 32-bit wrap-around; the bucket is the value modulo the bucket count.
constexpr unsigned hashname(const char* name) {
  uint32_t h = 0;
  for (const char* p = name; *p; p++) {
    int32_t byte = static_cast<signed char>(*p);
    h = h * 31u + static_cast<uint32_t>(byte);
  }
  return h % kBuckets;
}
bool ismacro(Run& r, const char* name);  // a macro of the name is defined
void defmacro(Run& r, FormatEnv* env, const char* arg);
int callmacro(Run& r, FormatEnv* env, const char* name, const char* arg);
// True when the source reads the macro store (a running body).
bool readsstore(Run& r, const Source* s);
// The names of every macro defined, in no order.
std::vector<std::string> macronames(Run& r);
void splitargs(Run& r, char** vec, const char* text);
void freeargs(Run& r, char** vec);

// Variables.
int32_t getvar(Run& r, const char* name);
int32_t setvar(Run& r, const char* name, int32_t value);
Variable* findvar(Run& r, const char* name);
// The current environment's local variable of this name (beginning with "_"), made with the
// value 0 when it has none yet, as setvar would make it; none without a current environment.
Variable* localvar(Run& r, const char* name);
void freelocals(Run& r, FormatEnv* env);

// Expression evaluator. Its stacks hold kStackSize entries each; initeval makes them empty.
constexpr int kStackSize = 100;
void initeval(Run& r);
int32_t evalexpr(Run& r, const char* text);

// Escapes and number formats. Destinations of the number formats need room for 64 bytes.
char* evallabel(Run& r, char* dest, const char* text);
int romandigit(char* dest, int digit, char one, char five, char ten);
int romannumber(char* dest, int32_t value, bool upper);  // romandigit per decimal position
int digitnumerals(char* dest, int32_t value, bool fullwidth);
int kanjinumber(char* dest, int32_t value, bool formal);
int wordnumber(char* dest, int32_t value, bool capitalised);

// Numeric arguments and the run's date.
int32_t numarg(Run& r, int32_t* target, const char* text);
// The local date of the run: SOURCE_DATE_EPOCH when set, else the clock.
bool rundate(std::tm* tm);
// A date as .dy writes it, a line ending in a newline (kLineSize bytes): style 2 the era date in
// Shift-JIS, style 3 "Mon. D YYYY", any other the standard 24-character date text.
void dateline(char* line, int style, const std::tm& tm);
// The value of SOURCE_DATE_EPOCH when it is set but gives no date (not a decimal number of
// seconds since 1970, or beyond the year 9999); none otherwise.
const char* badepoch();

}  // namespace wem
