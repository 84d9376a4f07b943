// Expressions as a document sees them, one line each: values printed through .es escapes and
// the evaluator's warnings with their source position. Every run is without pagination and fill
// (-t -nf). The documents of more than one line (assignments, variables, leftover values) are in
// tests/regress/expressions.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::vector<std::string> kArgs = {"-t", "-nf"};

const std::string kUnderflow = "wem 2.233: unnamed(1)(32)<evalexpr popv() stack underflow.>\n";

const Case kCases[] = {
    {.name = "precedence and left associativity",
     .args = kArgs,
     .in = ".es %(1+2*3) %((1+2)*3) %(10-4-3) %(2*3%4) %(7/2) %(7%3)\n",
     .out = "7 9 3 2 3 1\n"},
    {.name = "comparisons, bit and logical operators, prefix operators",
     .args = kArgs,
     .in = ".es %(3>=3) %(2<=1) %(2>1) %(1<2) %(2==2) %(2!=2) %(6&3) %(6|3) %(2&&0) %(2||0) "
           "%(!!5) %(~0)\n",
     .out = "1 0 1 1 1 0 2 7 0 1 1 -1\n"},
    {.name = "a leading minus takes a missing left operand",
     .args = kArgs,
     .in = ".es %(-5) %(-7/2) %(-7%3) %(7/-2)\n",
     .out = "-5 -3 -1 -2\n",
     .err = kUnderflow + kUnderflow + kUnderflow + kUnderflow},
    {.name = "assignment to a constant keeps the left value",
     .args = kArgs,
     .in = ".es %(3=4)\n",
     .out = "3\n",
     .err = "wem 2.233: unnamed(1)(24)<can't store to CONSTANT.>\n"},
    {.name = "an expression that starts with no token is a formula error",
     .args = kArgs,
     .in = ".ex #\n",
     .err = "wem 2.233: unnamed(1)(0)<>\nevalexpr fomula error. #\n         unknown token \n"},
    {.name = "the date variables of start-up",
     .args = kArgs,
     .in = ".es %(year) %(month) %(day) %(wday)\n",
     .out = "105 12 18 0\n"},
};

WEM_E2E_SUITE(Expressions, kCases);

}  // namespace
