// The built-in commands of the source language: the command table the dispatcher looks names up
// in, and one function per command, named `cmd` and the command's two letters. Every command is
// given the environment its line was dispatched in, and works on that environment, and the
// argument text: the rest of the command line after the name and its blanks, line feed
// included, or none when nothing follows. A command may cut the argument text in place.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/run.h"

namespace wem {

using CommandFn = void (*)(Run& r, FormatEnv* env, char* arg);

// When a command sets the pending text of its environment (the break).
enum class BreakRule : uint8_t {
  None,   // never
  First,  // before anything else: the dispatcher breaks, then runs the command
  Own,    // the command breaks by itself, at the point its comment gives
};

struct Command {
  char name[3];
  BreakRule brk;
  CommandFn fn;
};

// Looks up a two-byte command name; nullptr when there is no such command.
const Command* findcommand(const char* name);
// The name of the i-th command of the table; none past the last.
const char* commandname(size_t i);

// Layout (layout.cpp): geometry, indents, centring, spacing, page breaks, modes, attributes.
void cmdbr(Run& r, FormatEnv* env, char* arg);
void cmdll(Run& r, FormatEnv* env, char* arg);
void cmdin(Run& r, FormatEnv* env, char* arg);
void cmdti(Run& r, FormatEnv* env, char* arg);
void cmdce(Run& r, FormatEnv* env, char* arg);
void cmdri(Run& r, FormatEnv* env, char* arg);
void cmdsp(Run& r, FormatEnv* env, char* arg);
void cmdbp(Run& r, FormatEnv* env, char* arg);
void cmdne(Run& r, FormatEnv* env, char* arg);
void cmdpl(Run& r, FormatEnv* env, char* arg);
void cmdfi(Run& r, FormatEnv* env, char* arg);
void cmdnf(Run& r, FormatEnv* env, char* arg);
void cmdju(Run& r, FormatEnv* env, char* arg);
void cmdnj(Run& r, FormatEnv* env, char* arg);
void cmdat(Run& r, FormatEnv* env, char* arg);
void cmdpp(Run& r, FormatEnv* env, char* arg);

// Header and footer labels (labels.cpp); .oh and .of are other names of .mh and .mf.
void cmdmh(Run& r, FormatEnv* env, char* arg);
void cmdeh(Run& r, FormatEnv* env, char* arg);
void cmdmf(Run& r, FormatEnv* env, char* arg);
void cmdef(Run& r, FormatEnv* env, char* arg);

// Text (text.cpp): a string token, the date, lines of hyphens, raw characters.
void cmdsi(Run& r, FormatEnv* env, char* arg);
void cmdlb(Run& r, FormatEnv* env, char* arg);
void cmddy(Run& r, FormatEnv* env, char* arg);
void cmdhl(Run& r, FormatEnv* env, char* arg);
void cmdcw(Run& r, FormatEnv* env, char* arg);

// Language (language.cpp): control characters, macros, escapes, expressions, conditions,
// included files, messages and the end of the run.
void cmdcc(Run& r, FormatEnv* env, char* arg);
void cmdcj(Run& r, FormatEnv* env, char* arg);
void cmdde(Run& r, FormatEnv* env, char* arg);
void cmdes(Run& r, FormatEnv* env, char* arg);
void cmdex(Run& r, FormatEnv* env, char* arg);
void cmdif(Run& r, FormatEnv* env, char* arg);
void cmdso(Run& r, FormatEnv* env, char* arg);
void cmdwm(Run& r, FormatEnv* env, char* arg);
void cmdqu(Run& r, FormatEnv* env, char* arg);

// Passes for contents at the front (passes.cpp). startpass, at the start of a pass after the
// first, discards output and messages until the first .tc (call it before the options and,
// with `options` true, after them, with the run's standard error stream); contentshere, for .tc,
// holds the output back from there on (false, with a warning, when the document cannot be read
// again); endpass, at the end of a pass, writes what was held back or asks for another pass
// (passes.again); releasepasses closes the pass's files however the run ended.
void startpass(Run& r, std::FILE* err, bool options);
bool contentshere(Run& r, FormatEnv* env);
void endpass(Run& r, bool failed);
void releasepasses(Run& r);

// Index and contents (indexcontents.cpp); .(t and .)t open and close contents capture; .tc
// sets the whole document's contents where it stands, from the pass before.
void cmdix(Run& r, FormatEnv* env, char* arg);
void cmdik(Run& r, FormatEnv* env, char* arg);
void cmdtc(Run& r, FormatEnv* env, char* arg);
void cmdip(Run& r, FormatEnv* env, char* arg);
void cmdopencontents(Run& r, FormatEnv* env, char* arg);
void cmdclosecontents(Run& r, FormatEnv* env, char* arg);
void cmdtp(Run& r, FormatEnv* env, char* arg);

// Buffers: open, close, count and measure (buffers.cpp), join (join.cpp), run or read back
// (readback.cpp), divert (divert.cpp), and the loop over the next line or block (loop.cpp).
void cmdob(Run& r, FormatEnv* env, char* arg);
void cmdcb(Run& r, FormatEnv* env, char* arg);
void cmdnb(Run& r, FormatEnv* env, char* arg);
void cmdsb(Run& r, FormatEnv* env, char* arg);
void cmdjb(Run& r, FormatEnv* env, char* arg);
void cmdub(Run& r, FormatEnv* env, char* arg);
void cmdrb(Run& r, FormatEnv* env, char* arg);
void cmdwb(Run& r, FormatEnv* env, char* arg);
void cmdwl(Run& r, FormatEnv* env, char* arg);

}  // namespace wem
