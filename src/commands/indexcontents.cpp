// Index and contents commands: thin entries to the formatter's index and contents. .ix enters a
// text for the top-level page, .ip writes the index; .(t and .)t switch the recording of text
// lines as contents entries on and off, and .tp writes the contents collected so far.
#include <cstring>

#include "buffers/buffers.h"
#include "commands/commands.h"
#include "format/format.h"

namespace wem {

// The entry is the argument up to its line feed, on the top-level environment's page, whichever
// environment the command runs in.
void cmdix(Run& r, FormatEnv*, char* arg) {
  if (arg == nullptr) return;
  if (char* nl = std::strchr(arg, '\n')) *nl = '\0';
  addindex(r, arg, r.envs.top->pn);
}

void cmdip(Run& r, FormatEnv* env, char*) {
  putindex(r, env);
}

// The contents store is made at the first .(t; .tp replaces it with an empty one.
void cmdopencontents(Run& r, FormatEnv* env, char*) {
  if (!r.dispatch.contents) r.dispatch.contents = workcreate(r, kBufferCapacity);
  env->mode |= kModeContents;
}

void cmdclosecontents(Run&, FormatEnv* env, char*) {
  env->mode &= ~kModeContents;
}

// While contents are being recorded, .tp does nothing, not even the break.
void cmdtp(Run& r, FormatEnv* env, char*) {
  if (!(env->mode & kModeContents)) putcontents(r, env);
}

}  // namespace wem
