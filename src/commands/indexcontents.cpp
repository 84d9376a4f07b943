// Index and contents commands: thin entries to the formatter's index and contents. .ix enters a
// text for the top-level page, .ik enters one under a sort key, .ip writes the index; .(t and .)t
// switch the recording of text lines as contents entries on and off, .tp writes the contents
// collected so far, and .tc the whole document's, as the pass before recorded them.
#include <cstring>

#include "commands/commands.h"
#include "format/format.h"

namespace wem {

// The entry is the argument up to its line feed, on the top-level environment's page, whichever
// environment the command runs in.
void cmdix(Run& r, FormatEnv*, char* arg) {
  if (arg == nullptr) return;
  if (char* nl = std::strchr(arg, '\n')) *nl = '\0';
  addindex(r, arg, nullptr, r.envs.top->pn);
}

// .ik key text: the key is the first word; an entry without text is none.
void cmdik(Run& r, FormatEnv*, char* arg) {
  if (arg == nullptr) return;
  if (char* nl = std::strchr(arg, '\n')) *nl = '\0';
  char* text = arg;
  while (*text != '\0' && *text != ' ' && *text != '\t') text++;
  if (*text == '\0') return;
  *text++ = '\0';
  while (*text == ' ' || *text == '\t') text++;
  if (*text == '\0') return;
  addindex(r, text, arg, r.envs.top->pn);
}

// Once .tc has made a later pass hold its output back, the index is the pass before's, whole.
void cmdip(Run& r, FormatEnv* env, char*) {
  bool given = r.passes.held && r.passes.number > 1;
  putindex(r, env, given ? r.passes.givenindex.get() : r.index.get());
}

// The contents store is made at the first .(t; .tp replaces it with an empty one.
void cmdopencontents(Run& r, FormatEnv* env, char*) {
  opencontents(r, env);
}

void cmdclosecontents(Run&, FormatEnv* env, char*) {
  env->mode &= ~kModeContents;
}

// While contents are being recorded, .tp does nothing, not even the break.
void cmdtp(Run& r, FormatEnv* env, char*) {
  if (!(env->mode & kModeContents)) putcontents(r, env);
}

// The first .tc asks for passes; each .tc writes the contents the pass before recorded, which in
// the first pass are none.
void cmdtc(Run& r, FormatEnv* env, char*) {
  if (contentshere(r, env)) putrecords(r, env, r.passes.given);
}

}  // namespace wem
