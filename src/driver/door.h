// The door back up: the only functions of the top floor that a lower floor may call. Every
// re-entry goes through here: a command runs a block or its next line, a macro runs its body,
// page assembly and the output layers run hook macros, a command sets the text before it. All of
// it nests, and all of it counts against the one nesting limit (DepthGuard).
#pragma once

#include "core/run.h"

namespace wem {

// The source loop: runs a source (or, with none, the rest of the current block) line by line.
void runsource(Run& r, Source* source, FormatEnv* env);
// One line to the dispatcher (a command) or the tokenizer (text).
void dispatchline(Run& r, FormatEnv* env);

// The command dispatcher: a macro of the line's name first, then the command table.
void docommand(Run& r, FormatEnv* env);
void breakline(Run& r, FormatEnv* env);  // the break: set all pending text

// One-line conditions: oneline runs or skips the next line of the current source, a block
// counting as one line; false when the source ended before a line was found.
enum class OneLine { Skip, Run };
bool oneline(Run& r, FormatEnv* env, OneLine action);

// A hook macro run by name in the middle of setting a line, with the environment's line state
// put aside for it; -1 when no macro of that name is defined.
int callhook(Run& r, FormatEnv* env, const char* name, const char* arg);

}  // namespace wem
