// The command table: the 52 built-in two-letter commands of the source language, each with its
// break rule and its function, in byte order of their names. A command breaks first, breaks by
// itself at its own point, or never; see BreakRule.
#include "commands/commands.h"

namespace wem {
namespace {

using enum BreakRule;

const Command kCommands[] = {
    {"(t", None, cmdopencontents},
    {")t", None, cmdclosecontents},
    {"at", None, cmdat},
    {"bp", Own, cmdbp},
    {"br", First, cmdbr},
    {"cb", None, cmdcb},
    {"cc", None, cmdcc},
    {"ce", First, cmdce},
    {"cj", None, cmdcj},
    {"cw", None, cmdcw},
    {"de", None, cmdde},
    {"dy", None, cmddy},
    {"ef", None, cmdef},
    {"eh", None, cmdeh},
    {"es", None, cmdes},
    {"ex", None, cmdex},
    {"fi", First, cmdfi},
    {"hl", First, cmdhl},
    {"if", None, cmdif},
    {"ik", None, cmdik},
    {"in", First, cmdin},
    {"ip", First, cmdip},
    {"ix", None, cmdix},
    {"jb", None, cmdjb},
    {"ju", First, cmdju},
    {"lb", None, cmdlb},
    {"ll", First, cmdll},
    {"mf", None, cmdmf},
    {"mh", None, cmdmh},
    {"nb", None, cmdnb},
    {"ne", Own, cmdne},
    {"nf", First, cmdnf},
    {"nj", First, cmdnj},
    {"ob", None, cmdob},
    {"of", None, cmdmf},  // another name of .mf
    {"oh", None, cmdmh},  // another name of .mh
    {"pl", First, cmdpl},
    {"pp", Own, cmdpp},
    {"qu", None, cmdqu},
    {"rb", None, cmdrb},
    {"ri", First, cmdri},
    {"sb", None, cmdsb},
    {"si", None, cmdsi},
    {"so", None, cmdso},
    {"sp", Own, cmdsp},
    {"tc", Own, cmdtc},
    {"ti", First, cmdti},
    {"tp", Own, cmdtp},
    {"ub", None, cmdub},
    {"wb", None, cmdwb},
    {"wl", None, cmdwl},
    {"wm", None, cmdwm},
};

static_assert(sizeof kCommands / sizeof kCommands[0] == 52);

}  // namespace

const char* commandname(size_t i) {
  return i < sizeof kCommands / sizeof kCommands[0] ? kCommands[i].name : nullptr;
}

const Command* findcommand(const char* name) {
  for (const Command& c : kCommands)
    if (c.name[0] == name[0] && c.name[1] == name[1]) return &c;
  return nullptr;
}

}  // namespace wem
