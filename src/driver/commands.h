// The built-in commands carried out by the dispatcher, grouped by what they change.
#pragma once

#include "driver/run.h"

namespace wem {

using CommandFn = void (*)(Run& r, FormatEnv* env, char* arg);

// Looks up a two-byte command name; nullptr when there is no such command.
CommandFn findcommand(const char* name);

// Layout commands (layout.cpp).
void cmdll(Run& r, FormatEnv* env, char* arg);
void cmdin(Run& r, FormatEnv* env, char* arg);
void cmdti(Run& r, FormatEnv* env, char* arg);
void cmdce(Run& r, FormatEnv* env, char* arg);
void cmdri(Run& r, FormatEnv* env, char* arg);
void cmdsp(Run& r, FormatEnv* env, char* arg);
void cmdbp(Run& r, FormatEnv* env, char* arg);
void cmdne(Run& r, FormatEnv* env, char* arg);
void cmdpl(Run& r, FormatEnv* env, char* arg);
void cmdbr(Run& r, FormatEnv* env, char* arg);
void cmdfi(Run& r, FormatEnv* env, char* arg);
void cmdnf(Run& r, FormatEnv* env, char* arg);
void cmdju(Run& r, FormatEnv* env, char* arg);
void cmdnj(Run& r, FormatEnv* env, char* arg);
void cmdat(Run& r, FormatEnv* env, char* arg);
void cmdpp(Run& r, FormatEnv* env, char* arg);

// Language commands (language.cpp).
void cmdcc(Run& r, FormatEnv* env, char* arg);
void cmdcj(Run& r, FormatEnv* env, char* arg);
void cmdde(Run& r, FormatEnv* env, char* arg);
void cmdes(Run& r, FormatEnv* env, char* arg);
void cmdex(Run& r, FormatEnv* env, char* arg);
void cmdif(Run& r, FormatEnv* env, char* arg);
void cmdso(Run& r, FormatEnv* env, char* arg);
void cmdwm(Run& r, FormatEnv* env, char* arg);
void cmdqu(Run& r, FormatEnv* env, char* arg);

}  // namespace wem
