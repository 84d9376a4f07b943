// Expressions and variables as a document sees them: values printed through .es escapes,
// assignments made with .ex, and the evaluator's warnings with their source position. Every run
// is without pagination and fill (-t -nf), so each text line comes out as one output line.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kArgs = {"-t", "-nf"};

// A warning met on line n of standard input.
std::string warn(int n, const std::string& dump) {
  return "wem 2.233: unnamed(" + std::to_string(n) + ")" + dump + "\n";
}
std::string underflow(int n) {
  return warn(n, "(32)<evalexpr popv() stack underflow.>");
}

const Case kCases[] = {
    {"precedence and left associativity", kArgs,
     ".es %(1+2*3) %((1+2)*3) %(10-4-3) %(2*3%4) %(7/2) %(7%3)\n", "7 9 3 2 3 1\n", ""},
    {"comparisons, bit and logical operators, prefix operators", kArgs,
     ".es %(3>=3) %(2<=1) %(2>1) %(1<2) %(2==2) %(2!=2) %(6&3) %(6|3) %(2&&0) %(2||0) "
     "%(!!5) %(~0)\n",
     "1 0 1 1 1 0 2 7 0 1 1 -1\n", ""},
    {"assignment chains and compound assignments", kArgs,
     ".ex a=b=3\n.es %(a) %(b) %(c+=2) %(c*=5) %(c-=1) %(c/=2) %(d=1+2) %(d)\n",
     "3 3 2 10 9 4 3 3\n", ""},
    {"both operands of && and || are evaluated", kArgs,
     ".ex 0&&(y=4)\n.ex 1||(z=5)\n.es %(y) %(z)\n", "4 5\n", ""},
    {"a leading minus takes a missing left operand", kArgs, ".es %(-5) %(-7/2) %(-7%3) %(7/-2)\n",
     "-5 -3 -1 -2\n", underflow(1) + underflow(1) + underflow(1) + underflow(1)},
    {"division by zero gives 0 and also stores 0", kArgs,
     ".es %(1/0) %(5%0)\n.ex x=7\n.ex x/=0\n.es %(x)\n", "0 0\n0\n",
     warn(1, "(26)<evalexpr division by zero.>") + warn(1, "(26)<evalexpr division by zero.>") +
         warn(3, "(26)<evalexpr division by zero.>")},
    {"assignment to a constant keeps the left value", kArgs, ".es %(3=4)\n", "3\n",
     warn(1, "(24)<can't store to CONSTANT.>")},
    {"an unclosed parenthesis empties the stacks and yields 0", kArgs, ".if (1+2\nyes\nno\n",
     "no\n", warn(1, "(0)<>") + "invalid operation. op=110 \n" + underflow(1)},
    {"an extra closing parenthesis underflows the operator stack", kArgs, ".ex t=1+2)\n.es %(t)\n",
     "3\n", warn(1, "(32)<evalexpr popo() stack underflow.>")},
    {"a leftover value becomes the left operand of a later minus", kArgs, ".ex 1 2\n.es %(-5)\n",
     "-4\n", ""},
    {"scanning stops at a character that starts no token; decimal only", kArgs,
     ".ex n=5 # 3\n.es %(n) %(0x10) %(012) %(12ab)\n", "5 0 12 12\n", ""},
    {"an expression that starts with no token is a formula error", kArgs, ".ex #\n", "",
     warn(1, "(0)<>") + "evalexpr fomula error. #\n         unknown token \n"},
    {"a full value stack ends the run", kArgs,
     ".ex 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 "
     "0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 "
     "0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0\nnot read\n",
     "", warn(1, "(32)<evalexpr pushv() stack overflow.>") + "input buffer: (3)<.ex>\n", 1},
    {"read-only mode bits ignore assignment",
     {"-t"},
     ".ex fi=0\n.es %(fi) %(ju) %(tx) %(mode)\n",
     "1 1 1 25\n",
     ""},
    {"attr is stored masked by attrmask except underline and bold", kArgs,
     ".ex attrmask=12\n.ex v=attr=15\n.ex attrmask=65536\n.ex w=attr=65539\n.ex attr=0\n"
     ".es %(v) %(w)\n",
     "3 3\n", ""},
    {"locals, case-sensitive globals and unset names", kArgs,
     ".ex _a=4\n.ex abc=1\n.ex ABC=2\n.es %(_a) %(_b) %(abc) %(ABC) %(never)\n", "4 0 1 2 0\n", ""},
    {"argc counts the arguments of the running macro", kArgs,
     ".de m\n.es %(argc) %(pagec)\n.ed\n.m a b c\n.m\n.es %(argc)\n", "3 1\n0 1\n0\n", ""},
    {"the date variables of start-up", kArgs, ".es %(year) %(month) %(day) %(wday)\n",
     "105 12 18 0\n", ""},
};

WEM_E2E_SUITE(Expressions, kCases);

}  // namespace
