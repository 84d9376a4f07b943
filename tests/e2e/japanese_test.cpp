// End-to-end cases of Japanese (Shift-JIS) text: it runs on without spaces, within a line and
// from line to line; lines break between any two characters except before closing brackets
// and punctuation and after opening brackets; justification adds space only after Japanese
// punctuation; a full-width space at the start of a line starts a new output line. These short
// documents stay in C++ rather than in tests/regress so that every character reads by its name.
#include "e2e/runner.h"

// Kana and punctuation, as Shift-JIS byte pairs.
#define JA "\x82\xA0"
#define JI "\x82\xA2"
#define JU "\x82\xA4"
#define JE "\x82\xA6"
#define JO "\x82\xA8"
#define JKA "\x82\xA9"
#define JKI "\x82\xAB"
#define JMARU "\x81\x42"   // ideographic full stop, punctuation
#define JOPEN "\x81\x75"   // opening corner bracket
#define JCLOSE "\x81\x76"  // closing corner bracket
#define JSPACE "\x81\x40"

namespace {

using wemtest::Case;

const Case kCases[] = {
    {.name = "characters run on without spaces and break between any two",
     .args = {"-t", "-ll", "10"},
     .in = JA JI JU JE JO JKA "\n",
     .out = JA JI JU JE JO "\n" JKA "\n"},
    {.name = "no line starts with punctuation: the character before it moves down with it",
     .args = {"-t", "-ll", "10"},
     .in = JA JI JU JE JO JMARU JKA "\n",
     .out = JA JI JU JE "\n" JO JMARU JKA "\n"},
    {.name = "no line starts with a closing bracket",
     .args = {"-t", "-ll", "9"},
     .in = JA JI JU JO JCLOSE JKA "\n",
     .out = JA JI JU "\n" JO JCLOSE JKA "\n"},
    {.name = "no line ends with an opening bracket, even where it would fit",
     .args = {"-t", "-ll", "10"},
     .in = JA JI JU JO JOPEN JKA JKI "\n",
     .out = JA JI JU JO "\n" JOPEN JKA JKI "\n"},
    {.name = "justification adds a space only after Japanese punctuation",
     .args = {"-t", "-ll", "11"},
     .in = JA JI JMARU JU JE JOPEN JO "\n",
     .out = JA JI JMARU " " JU JE "\n" JOPEN JO "\n"},
    {.name = "raw mode: two missing columns become a full-width space after the punctuation",
     .args = {"-t", "-ll", "10"},
     .in = ".ex mode=mode|4\n" JA JMARU JI JU JOPEN JE "\n",
     .out = JA JMARU JSPACE JI JU "\n" JOPEN JE "\n"},
    {.name = "raw mode: three missing columns become one space, as intended",
     .args = {"-t", "-ll", "11"},
     .in = ".ex mode=mode|4\n" JA JMARU JI JU JOPEN JE "\n",
     .out = JA JMARU " " JI JU "\n" JOPEN JE "\n"},
    {.name = "lines join without a space after Japanese text, with one after a word",
     .args = {"-t"},
     .in = JA JI "\n" JU JE "\nabc\nde\n",
     .out = JA JI JU JE "abc de\n"},
    {.name = "a full-width space at the start of a line starts a new line two columns in",
     .args = {"-t"},
     .in = JA JI "\n" JSPACE JU JE "\n",
     .out = JA JI "\n  " JU JE "\n"},
    {.name = "a lead byte at the very end of the text is dropped",
     .args = {"-t"},
     .in = JA JI "\x82",
     .out = JA JI "\n"},
};
WEM_E2E_SUITE(Japanese, kCases);

}  // namespace

#undef JA
#undef JI
#undef JU
#undef JE
#undef JO
#undef JKA
#undef JKI
#undef JMARU
#undef JOPEN
#undef JCLOSE
#undef JSPACE
