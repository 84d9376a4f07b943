// Named buffers: a buffer is named by a variable that holds its number. Opening, closing,
// counting lines and taking the position of a buffer, and the name words and reports that all
// buffer commands share.
#include "buffers/buffers.h"
#include "commands/commands.h"
#include "commands/internal.h"
#include "core/core.h"
#include "lang/lang.h"
#include "output/output.h"
#include "text/bytes.h"

namespace wem {
namespace {

bool isseparator(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

char* wordend(char* text) {
  char* p = text;
  while (*p != '\0' && !isseparator(*p)) p += pairlength(p);
  return p;
}

char* cutname(char* arg) {
  if (arg == nullptr) return nullptr;
  char* end = wordend(arg);
  if (end == arg) return nullptr;
  *end = '\0';
  return arg;
}

int splitwords(char* arg, char** words, int max) {
  int count = 0;
  char* p = arg;
  while (p != nullptr && count < max) {
    while (isseparator(*p)) p++;
    if (*p == '\0') break;
    words[count++] = p;
    p = wordend(p);
    if (*p != '\0') *p++ = '\0';
  }
  return count;
}

Stream namedbuffer(Run& r, const char* name) {
  return workbynumber(r, getvar(r, name));
}

void nonamereport(Run& r, const char* command) {
  reportf(r, Level::Error, "%s buffer name must be specified.\n", command);
}

void nobufferreport(Run& r, const char* name) {
  reportf(r, Level::Error, "no such buffer named %s\n", name);
}

// .ob: a new, empty buffer under the name; a buffer the name held before is released.
void cmdob(Run& r, FormatEnv* /*env*/, char* arg) {
  char* name = cutname(arg);
  if (name == nullptr) return nonamereport(r, ".ob");
  Stream old = namedbuffer(r, name);
  if (old) workrelease(r, old);
  Stream h = workcreate(r, kBufferCapacity);
  setvar(r, name, workfind(r, h)->number);
}

// .cb: closes the buffer named; a name that names no buffer is passed over silently.
void cmdcb(Run& r, FormatEnv* /*env*/, char* arg) {
  char* name = cutname(arg);
  if (name == nullptr) return nonamereport(r, ".cb");
  Stream h = namedbuffer(r, name);
  if (!h) return;
  workrelease(r, h);
  setvar(r, name, 0);
}

// .nb: the buffer's lines into rc, a tall line counting twice; -1 when there is no buffer.
void cmdnb(Run& r, FormatEnv* env, char* arg) {
  char* name = cutname(arg);
  if (name == nullptr) return nonamereport(r, ".nb");
  Stream h = namedbuffer(r, name);
  int32_t count = -1;
  if (h) {
    count = 0;
    workrewind(r, h);
    while (workgets(r, env->line, kLineRoom, h) != nullptr) {
      count = wrapadd(count, (lineattr(env->line) & kAttrUpper) ? 2 : 1);
    }
  }
  setvar(r, "rc", count);
}

// .sb: the buffer's position into rc (its size after a diversion); -1 when there is no buffer.
void cmdsb(Run& r, FormatEnv* /*env*/, char* arg) {
  char* name = cutname(arg);
  if (name == nullptr) return nonamereport(r, ".sb");
  Stream h = namedbuffer(r, name);
  setvar(r, "rc", h ? static_cast<int32_t>(worktell(r, h)) : -1);
}

}  // namespace wem
