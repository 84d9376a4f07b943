// Diagnostics: the visible dump of a text, warnings with the input position and the chain of
// sources that led there, and fatal errors, which unwind to the entry point with an exit code.
// With -u everything written to the diagnostics stream is encoded to UTF-8.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "text/bytes.h"

namespace wem {

namespace {

// True for a control character that a terminal acts on: every C0 byte but the tab and the line
// feed, and DEL.
bool controlbyte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F;
}

// True for the UTF-8 form of a C1 control (U+0080 to U+009F) at p, of n bytes.
bool c1control(const unsigned char* p, size_t n) {
  return n >= 2 && p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F;
}

// Writes the text with its control characters shown as cat -v shows them (^[ for escape, ^?
// for DEL, M-^[ for a C1 control in UTF-8), so that nothing a document or a name holds can
// drive the terminal; tabs and the messages' own line feeds stay.
void writevisible(std::FILE* f, const char* text, size_t len, bool utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t from = 0;
  for (size_t i = 0; i < len; i++) {
    bool c1 = utf8 && c1control(s + i, len - i);
    if (!c1 && !controlbyte(s[i])) continue;
    std::fwrite(text + from, 1, i - from, f);
    if (c1) {
      char shown[4] = {'M', '-', '^', static_cast<char>(s[i + 1] - 0x80 + 0x40)};
      std::fwrite(shown, 1, sizeof shown, f);
      i++;
    } else {
      char shown[2] = {'^', s[i] == 0x7F ? '?' : static_cast<char>(s[i] + 0x40)};
      std::fwrite(shown, 1, sizeof shown, f);
    }
    from = i + 1;
  }
  std::fwrite(text + from, 1, len - from, f);
}

// Every write to the diagnostics stream comes through here: with -u the internal text is
// written in UTF-8, so messages quoting the input read as it was written.
void emit(Run& r, std::FILE* f, const char* text, size_t len) {
  if (!r.settings.utf8) {
    writevisible(f, text, len, false);
    return;
  }
  std::string shown;
  encodeutf8(r.edges.area, text, len, shown);
  writevisible(f, shown.data(), shown.size(), true);
}

void emitv(Run& r, std::FILE* f, const char* format, va_list ap) {
  va_list again;
  va_copy(again, ap);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, ap);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    emit(r, f, small, static_cast<size_t>(n));
  } else if (n > 0) {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    emit(r, f, text.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

__attribute__((format(printf, 3, 4))) void emitf(Run& r, std::FILE* f, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  emitv(r, f, format, ap);
  va_end(ap);
}

}  // namespace

void diagf(Run& r, const char* format, ...) {
  if (r.io.diag == nullptr) return;
  va_list ap;
  va_start(ap, format);
  emitv(r, r.io.diag, format, ap);
  va_end(ap);
}

void dumpline(Run& r, std::FILE* f, const char* text) {
  if (f == nullptr) return;
  size_t len = std::strlen(text);
  std::string shown = "(" + std::to_string(len) + ")<";
  for (size_t i = 0; i < len; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isleadbyte(c)) {
      shown += static_cast<char>(c);
      if (i + 1 >= len) break;
      shown += text[++i];
    } else if (c >= 0x20 && c <= 0x7E) {
      shown += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    }
  }
  shown += ">\n";
  emit(r, f, shown.data(), shown.size());
}

namespace {

bool below(Run& r, Source* s) {
  return s != nullptr && s != r.sources.base && s != s->link;
}

// The marks of a traceback line: n ">", of which a deep chain shows the first kMarks and a
// count of the rest, so that a line stays short however deep the chain.
std::string marks(int n) {
  constexpr int kMarks = 20;
  if (n <= kMarks) return std::string(static_cast<size_t>(n), '>');
  return std::string(kMarks, '>') + "... (" + std::to_string(n - kMarks) + " more)";
}

// The chain of sources below the current one, the n-th marked with n ">". A chain deeper than
// any real document (a runaway recursion) shows its first and last entries only.
void traceback(Run& r, std::FILE* f, Source* cur) {
  constexpr int kShown = 20;
  int depth = 0;
  for (Source* s = cur->link; below(r, s); s = s->link) depth++;
  int n = 1;
  for (Source* s = cur->link; below(r, s); s = s->link, n++) {
    if (depth > 2 * kShown && n > kShown && n <= depth - kShown) {
      if (n == kShown + 1) emitf(r, f, "... %d more\n", depth - 2 * kShown);
      continue;
    }
    emitf(r, f, "%s %s(%d)\n", marks(n).c_str(), s->name, s->lineno);
  }
}

// The program's own form: the banner, the source and its line, the message dumped, the chain.
void nativeposition(Run& r, Source* cur, const char* message) {
  std::FILE* f = r.io.diag;
  if (f == nullptr) return;
  if (cur == nullptr) {
    emitf(r, f, "%s: ", kBanner);
    dumpline(r, f, message);
    return;
  }
  emitf(r, f, "%s: %s(%d)", kBanner, cur->name, cur->lineno);
  dumpline(r, f, message);
  traceback(r, f, cur);
}

void tally(Run& r, Level level) {
  int n = static_cast<int>(level);
  if (n > r.messages.worst) r.messages.worst = n;
}

std::string vformat(const char* format, va_list ap) {
  va_list again;
  va_copy(again, ap);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, format, ap);
  std::string text;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else if (n > 0) {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return text;
}

// The GNU form: FILE:LINE: level: text, the place being the document line that caused the
// message, followed by a note at each call or inclusion that led there.

const char* levelword(Level level) {
  switch (level) {
    case Level::Note:
      return "note";
    case Level::Warning:
      return "warning";
    default:
      return "error";
  }
}

const std::string* filename(Run& r, const char* name) {
  return &*r.messages.files.insert(name).first;
}

// A source's current line in a file: a file's own line, a macro body line's line in the file
// that defined it, none for a work buffer run as input or for standard input not yet read.
Place placeof(Run& r, Source* s) {
  if (s == nullptr) return {};
  if (s->body >= 0) {
    auto at = r.messages.bodies.find(s->body);
    if (at == r.messages.bodies.end() || s->lineno < 1) return {};
    const std::vector<Place>& lines = at->second.lines;
    if (static_cast<size_t>(s->lineno) > lines.size()) return {};
    return lines[static_cast<size_t>(s->lineno) - 1];
  }
  if (s->stream.id != 0) return {};
  bool input = s == r.sources.base || std::strcmp(s->name, "-") == 0;
  if (s == r.sources.base && s->lineno == 0) return {};
  return Place{filename(r, input ? "<stdin>" : s->name), s->lineno};
}

// The text on one line: a line break and the blanks after it become one space, the line feed at
// the end goes, and bytes that would drive a terminal are shown as \xNN.
std::string oneline(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isleadbyte(c) && i + 1 < text.size()) {
      shown += text[i];
      shown += text[++i];
    } else if (c == '\n') {
      while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) i++;
      if (i + 1 < text.size()) shown += ' ';
    } else if (c < 0x20 && c != '\t') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

void gnuline(Run& r, Place at, const char* level, const std::string& text) {
  std::FILE* f = r.io.diag;
  std::string line = at.file == nullptr ? "wem" : *at.file;
  if (at.file != nullptr && at.line > 0) line += ":" + std::to_string(at.line);
  line += std::string(": ") + level + ": " + text + "\n";
  emit(r, f, line.data(), line.size());
}

// What a source is, as the note at its caller says.
std::string sourcenote(Source* s) {
  std::string name = s->name;
  if (s->body >= 0) {
    size_t open = name.find('(');
    size_t colon = name.rfind(':');
    if (open != std::string::npos && colon != std::string::npos && colon > open)
      name = name.substr(open + 1, colon - open - 1);
    return "in macro " + name + " called from here";
  }
  if (s->stream.id != 0) return "in buffer " + name + " run from here";
  return "in file " + name + " included from here";
}

// The notes at the callers of a source and of each source below it. A chain deeper than any
// real document shows its first and last notes only.
void gnunotes(Run& r, Source* from) {
  constexpr size_t kShown = 20;
  std::vector<std::pair<Source*, Place>> notes;
  for (Source* s = from; s != nullptr && s->link != nullptr && s->link != s; s = s->link) {
    Place caller = placeof(r, s->link);
    if (caller.file != nullptr) notes.emplace_back(s, caller);
  }
  for (size_t i = 0; i < notes.size(); i++) {
    if (notes.size() > 2 * kShown && i >= kShown && i < notes.size() - kShown) {
      if (i == kShown)
        gnuline(r, Place{}, "note", "... (" + std::to_string(notes.size() - 2 * kShown) + " more)");
      continue;
    }
    gnuline(r, notes[i].second, "note", sourcenote(notes[i].first));
  }
}

// The message at the current line of a source, or, for a source whose lines have no place (a
// buffer run as input), at the first source below it that has one.
void gnusay(Run& r, Level level, Source* at, const std::string& text) {
  if (r.io.diag == nullptr) return;
  Source* s = at;
  Place place = placeof(r, s);
  while (place.file == nullptr && s != nullptr && s->link != nullptr && s->link != s) {
    s = s->link;
    place = placeof(r, s);
  }
  gnuline(r, place, levelword(level), oneline(text));
  if (place.file != nullptr) gnunotes(r, s);
}

// A message without a place. In the program's own form its text is written as it is; in the
// GNU form a leading "error: " gives way to the level.
std::string unlabelled(const std::string& text) {
  return text.compare(0, 7, "error: ") == 0 ? text.substr(7) : text;
}

void plainsay(Run& r, Level level, const std::string& text) {
  if (!r.messages.gnu)
    emit(r, r.io.diag, text.data(), text.size());
  else
    gnuline(r, Place{}, levelword(level), oneline(unlabelled(text)));
}

}  // namespace

void warning(Run& r, const char* message) {
  reportat(r, Level::Warning, r.sources.cur, message);
}

void warningat(Run& r, Source* cur, const char* message) {
  reportat(r, Level::Warning, cur, message);
}

void report(Run& r, Level level, const char* message) {
  reportat(r, level, r.sources.cur, message);
}

void reportat(Run& r, Level level, Source* cur, const char* message) {
  tally(r, level);
  if (r.messages.gnu)
    gnusay(r, level, cur, message);
  else
    nativeposition(r, cur, message);
}

void reportf(Run& r, Level level, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = vformat(format, ap);
  va_end(ap);
  tally(r, level);
  if (r.messages.gnu) {
    gnusay(r, level, r.sources.cur, text);
  } else if (r.io.diag != nullptr) {
    nativeposition(r, r.sources.cur, "");
    emit(r, r.io.diag, text.data(), text.size());
  }
}

void reportfrom(Run& r, Level level, Source* at, int32_t line, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = vformat(format, ap);
  va_end(ap);
  tally(r, level);
  if (r.messages.gnu) {
    int32_t now = at->lineno;
    at->lineno = line;
    gnusay(r, level, at, text);
    at->lineno = now;
  } else if (r.io.diag != nullptr) {
    nativeposition(r, r.sources.cur, "");
    emit(r, r.io.diag, text.data(), text.size());
  }
}

void plainf(Run& r, Level level, const char* format, ...) {
  if (r.io.diag == nullptr) return;
  va_list ap;
  va_start(ap, format);
  std::string text = vformat(format, ap);
  va_end(ap);
  tally(r, level);
  plainsay(r, level, text);
}

void fatal(Run& r, const char* message, int code) {
  if (r.messages.gnu) {
    gnusay(r, Level::Error, r.sources.cur, message);
    throw FatalExit{code};
  }
  nativeposition(r, r.sources.cur, message);
  if (r.envs.cur != nullptr && r.io.diag != nullptr) {
    emitf(r, r.io.diag, "input buffer: ");
    dumpline(r, r.io.diag, r.envs.cur->line);
  }
  throw FatalExit{code};
}

void fatalf(Run& r, const char* message, int code, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = vformat(format, ap);
  va_end(ap);
  if (r.messages.gnu) {
    gnusay(r, Level::Error, r.sources.cur, unlabelled(text));
    throw FatalExit{code};
  }
  if (r.io.diag != nullptr) emit(r, r.io.diag, text.data(), text.size());
  fatal(r, message, code);
}

void bodyline(Run& r, long body, Source* from) {
  if (!r.messages.gnu) return;
  r.messages.bodies[body].lines.push_back(placeof(r, from));
}

bool gnuform(const Run& r) {
  return r.messages.gnu;
}

int exitstatus(const Run& r, int status) {
  if (status != 0 || !r.messages.strict) return status;
  if (r.messages.worst >= static_cast<int>(Level::Error)) return 3;
  if (r.messages.worst >= static_cast<int>(Level::Warning)) return 2;
  return 0;
}

}  // namespace wem
