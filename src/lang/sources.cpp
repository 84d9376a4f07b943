// Sources: one open input each (a file, standard input, a work buffer or a macro body) with its
// name, line count and saved read position. Opening picks the stream; closing releases the
// record and, for a file the run opened itself, closes the file.
#include <cstring>
#include <string>

#include "buffers/buffers.h"
#include "buffers/edges.h"
#include "core/core.h"
#include "lang/lang.h"

namespace wem {

namespace {

// A searched name found nowhere ends the run; after the messages of the end, one line says
// where it was looked for. A name that points somewhere itself was looked for only there, and
// gets no such line.
[[noreturn]] void notfound(Run& r, const char* name, const char* sysname) {
  try {
    fatalf(r, "can't open file.", 1, "file %s can't find.\n", name);
  } catch (const FatalExit&) {
    std::string places = searchedplaces(sysname, r.settings.shippeddir.c_str());
    if (!places.empty() && r.io.diag != nullptr)
      std::fprintf(r.io.diag, "wem: %s was looked for in: %s\n", sysname, places.c_str());
    throw;
  }
}

// The file behind a name: searched names ("@...") go through the directory lists, other names
// are opened as written. `os` is the name as the system takes it, `name` as messages show it.
// A file that cannot be had ends the run.
std::FILE* openfile(Run& r, const char* name, const std::string& os) {
  if (name[0] == '@') {
    std::FILE* f = findfile(os.c_str() + 1, "r", r.settings.shippeddir.c_str());
    if (f) return f;
    notfound(r, name + 1, os.c_str() + 1);
  }
  std::FILE* f = openreadable(os.c_str(), "r");
  if (f) return f;
  fatalf(r, "can't open file.", 1, "file %s can't open.\n", name);
}

Source* makesource(Run& r, const char* name, Stream chosen) {
  Source* s = static_cast<Source*>(getmem(r, sizeof(Source)));
  s->link = nullptr;
  s->name = savestr(r, name);
  s->stream = chosen;
  s->lineno = 0;
  s->ip = worktell(r, chosen);
  s->args = nullptr;
  s->body = -1;
  return s;
}

// A positioning right after opening makes the stream keep count of its offset, so that the
// position taken at every macro call and .so needs no system call.
Stream openedfile(std::FILE* f) {
  std::fseek(f, 0, SEEK_SET);
  return plainstream(f);
}

}  // namespace

Source* opensource(Run& r, const char* name, Stream stream) {
  Stream chosen;
  if (std::strcmp(name, "-") == 0) {
    chosen = plainstream(r.io.in);
  } else if (stream) {
    chosen = stream;
  } else {
    chosen = openedfile(openfile(r, name, osname(r, name)));
  }
  return makesource(r, name, chosen);
}

Source* openinput(Run& r, const std::string& given) {
  if (given == "-") return opensource(r, "-", Stream{});
  std::string shown = shownname(r, given);
  return makesource(r, shown.c_str(), openedfile(openfile(r, shown.c_str(), given)));
}

// Standard input belongs to whoever started the run: it is left open at its end, never closed.
void closesource(Run& r, Source* source, bool closestream) {
  if (!source) return;
  Stream s = source->stream;
  if (closestream && s.file && s.id == 0 && s.file != r.io.in) {
    fileclosed(r, s.file);
    std::fclose(s.file);
  }
  freemem(r, source->name);
  freemem(r, source);
}

}  // namespace wem
