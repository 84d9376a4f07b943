// Passes over the document for contents at the front. The first .tc asks for them: from there on
// the pass holds its output back in a spool file and its messages in memory, and at its end the
// run compares the contents records and the index it made with those the pass before made. Equal,
// the pass is the one written; otherwise the document is read again, .tc writing the records of
// the pass before, until they settle or the passes run out. Output and messages before the first
// .tc are the same in every pass: the first pass writes them, the later ones discard them.
#include <cstdio>
#include <cstdlib>

#include "commands/commands.h"
#include "core/core.h"
#include "format/format.h"
#include "output/pdf/pdf.h"

namespace wem {
namespace {

constexpr int32_t kMaxPasses = 4;

bool readsstdin(const Run& r) {
  if (r.settings.inputs.empty() || r.settings.stdinlast) return true;
  for (const std::string& item : r.settings.inputs)
    if (item == "-") return true;
  return false;
}

void closenotes(Passes& p) {
  if (p.notes != nullptr) std::fclose(p.notes);
  p.notes = nullptr;
  std::free(p.notesbuf);
  p.notesbuf = nullptr;
  p.notessize = 0;
}

// From here on the output goes to the spool and the messages to the notes.
void holdback(Run& r) {
  Passes& p = r.passes;
  p.spool = std::tmpfile();
  p.notes = open_memstream(&p.notesbuf, &p.notessize);
  if (p.spool == nullptr || p.notes == nullptr) fatal(r, "can't make a spool file.", 1);
  r.io.out = Stream{p.spool, 0};
  if (r.pdf) pdfspool(r, p.spool);  // the PDF writer keeps its own handle on the output
  r.io.diag = p.notes;
  p.held = true;
}

// The held output and messages go out where they were headed.
void giveout(Run& r) {
  Passes& p = r.passes;
  std::fflush(p.notes);
  if (p.notessize > 0) std::fwrite(p.notesbuf, 1, p.notessize, r.io.diag);
  std::rewind(p.spool);
  char block[1 << 16];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, p.spool)) > 0) {
    if (std::fwrite(block, 1, n, r.io.out.file) != n) break;
  }
}

}  // namespace

void startpass(Run& r, std::FILE* err, bool options) {
  Passes& p = r.passes;
  if (p.number == 1) return;
  p.active = true;
  if (p.discard == nullptr) p.discard = std::fopen("/dev/null", "w");
  if (p.discard == nullptr) fatal(r, "can't open /dev/null.", 1);
  if (r.io.diag == err) r.io.diag = p.discard;
  if (!options) return;
  p.realout = r.io.out;
  p.realdiag = r.io.diagisfile ? r.io.diag : err;
  r.io.out = Stream{p.discard, 0};
  r.io.diag = p.discard;
}

bool contentshere(Run& r, FormatEnv* env) {
  Passes& p = r.passes;
  if (p.held) return true;
  if (env != r.envs.top || r.io.out.id != 0) {
    warning(r, ".tc is given only in the document's own text, not in a diversion.");
    return false;
  }
  if (p.number == 1) {
    if (readsstdin(r) && p.inputstart < 0) {
      warning(r, "contents at the front need input that can be read again, not a pipe.");
      return false;
    }
    p.active = true;
    p.realout = r.io.out;
    p.realdiag = r.io.diag;
  }
  holdback(r);
  return true;
}

void endpass(Run& r, bool failed) {
  Passes& p = r.passes;
  if (!p.held) return;
  p.held = false;
  r.io.out = p.realout;
  r.io.diag = p.realdiag;
  bool settled = p.made == p.given && sameindex(r.index.get(), p.givenindex.get());
  if (!failed && !settled && p.number < kMaxPasses) {
    p.again = true;
    return;
  }
  giveout(r);
  if (!failed && !settled) warning(r, "the pages of the contents did not settle.");
}

void releasepasses(Run& r) {
  Passes& p = r.passes;
  closenotes(p);
  if (p.spool != nullptr) std::fclose(p.spool);
  if (p.discard != nullptr) std::fclose(p.discard);
  p.spool = p.discard = nullptr;
}

}  // namespace wem
