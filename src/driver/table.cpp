// The command table: the 49 built-in two-letter commands of the source language. Commands that
// belong to other subsystems are passed their environment and argument text unchanged.
#include <cstring>

#include "buffers/buffers.h"
#include "driver/commands.h"
#include "driver/driver.h"
#include "format/format.h"
#include "lang/lang.h"

namespace wem {
namespace {

// Ends the text at its first line feed, so "word\n" becomes "word"; text without one is left as it
// is.
void cutnewline(char* text) {
  char* nl = std::strchr(text, '\n');
  if (nl) *nl = '\0';
}

// The name holds two characters plus the literal's terminator; only the first two are ever
// compared.
struct Command {
  char name[3];
  CommandFn fn;
};

// findcommand scans this list from the start, so a name listed twice would only ever reach its
// first entry.
const Command kCommands[] = {
    {"(t",
     [](Run& r, FormatEnv* env, char*) {
       // The contents work file is created on the first .(t of a run and kept for every later one.
       if (!r.dispatch.contents) r.dispatch.contents = workcreate(r, 2049);
       env->mode |= kModeContents;
     }},
    {")t", [](Run&, FormatEnv* env, char*) { env->mode &= ~kModeContents; }},
    {"at", cmdat},
    {"bp", cmdbp},
    {"br", cmdbr},
    {"cb", cbcommand},
    {"cc", cmdcc},
    {"ce", cmdce},
    {"cj", cmdcj},
    {"cw",
     [](Run& r, FormatEnv* env, char* arg) {
       // .cw without argument text does nothing.
       if (arg) cwcommand(r, env, arg);
     }},
    {"de", cmdde},
    {"dy", [](Run& r, FormatEnv* env, char* arg) { datecommand(r, env, arg); }},
    {"ef", [](Run& r, FormatEnv* env, char* arg) { currentlabel(r, env, 3, arg); }},
    {"eh", [](Run& r, FormatEnv* env, char* arg) { currentlabel(r, env, 1, arg); }},
    {"es", cmdes},
    {"ex", cmdex},
    {"fi", cmdfi},
    {"hl", [](Run& r, FormatEnv* env, char* arg) { hlcommand(r, env, arg); }},
    {"if", cmdif},
    {"in", cmdin},
    {"ip",
     [](Run& r, FormatEnv* env, char*) {
       // The break comes first, so a pending partial line is placed before the index is written.
       breakline(r, env);
       putindex(r, env);
     }},
    {"ix",
     [](Run& r, FormatEnv*, char* arg) {
       // The entry takes the page number of the top environment, not of env.
       if (arg == nullptr) return;
       // Only the text before the first line feed becomes the index entry.
       cutnewline(arg);
       addindex(r, arg, r.envs.top->pn);
     }},
    {"jb",
     [](Run& r, FormatEnv* env, char* arg) {
       // arg may be null here, so an empty text is written in its place.
       if (jbcommand(r, env, arg) == -1) {
         warning(r, "");
         diagf(r, ".jb needs two buffers.%s", arg ? arg : "");
       }
     }},
    {"ju", cmdju},
    {"ll", cmdll},
    {"mf", [](Run& r, FormatEnv* env, char* arg) { currentlabel(r, env, 2, arg); }},
    {"mh", [](Run& r, FormatEnv* env, char* arg) { currentlabel(r, env, 0, arg); }},
    {"nb", nbcommand},
    {"ne", cmdne},
    {"nf", cmdnf},
    {"nj", cmdnj},
    {"ob", obcommand},
    {"of", [](Run& r, FormatEnv* env, char* arg) { currentlabel(r, env, 2, arg); }},
    {"oh", [](Run& r, FormatEnv* env, char* arg) { currentlabel(r, env, 0, arg); }},
    {"pl", cmdpl},
    {"pp", cmdpp},
    {"qu", cmdqu},
    {"rb", [](Run& r, FormatEnv* env, char* arg) { ubcommand(r, env, arg, 1); }},
    {"ri", cmdri},
    {"sb", sbcommand},
    {"si",
     [](Run& r, FormatEnv* env, char* arg) {
       if (arg) insertstring(r, env, arg);
     }},
    {"so", cmdso},
    {"sp", cmdsp},
    {"ti", cmdti},
    {"tp",
     [](Run& r, FormatEnv* env, char*) {
       // .tp does nothing while the mode set by .(t is still on, until .)t clears it.
       if (!(env->mode & kModeContents)) putcontents(r, env);
     }},
    {"ub", [](Run& r, FormatEnv* env, char* arg) { ubcommand(r, env, arg, 0); }},
    {"wb", wbcommand},
    {"wl", [](Run& r, FormatEnv* env, char* arg) { wlcommand(r, env, arg); }},
    {"wm", cmdwm},
};

// Adding or removing an entry without changing this count stops the build.
static_assert(sizeof kCommands / sizeof kCommands[0] == 49);

}  // namespace

// Compares only two characters, so "brx" finds br; an unknown name gives null.
CommandFn findcommand(const char* name) {
  for (const Command& c : kCommands)
    if (c.name[0] == name[0] && c.name[1] == name[1]) return c.fn;
  return nullptr;
}

}  // namespace wem
