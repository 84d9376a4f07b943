// Small commands end to end, beside the documents of tests/regress/small-commands.
// The era date of .dy 2 around each change of era: Showa before 1989-01-08, Heisei from then
// to 2019-04-30, Reiwa from 2019-05-01, the first year of an era written as 1 like any other.
// Dates are pinned by SOURCE_DATE_EPOCH in UTC; the era texts are Shift-JIS bytes.
#include "e2e/runner.h"

namespace {

using wemtest::Case;

const std::string kShowa = "\x8F\xBA\x98\x61";
const std::string kHeisei = "\x95\xBD\x90\xAC";
const std::string kReiwa = "\x97\xDF\x98\x61";
const std::string kYear = "\x94\x4E";
const std::string kMonth = "\x8C\x8E";

// The day sign and the weekday in full-width parentheses.
std::string day(const char* weekday) {
  return std::string("\x93\xFA\x81\x69") + weekday + "\x81\x6A";
}

const std::string kSun = day("\x93\xFA");
const std::string kTue = day("\x89\xCE");
const std::string kWed = day("\x90\x85");
const std::string kThu = day("\x96\xD8");
const std::string kSat = day("\x93\x79");

Case on(const char* name, const char* epoch, const std::string& line) {
  return Case{
      .name = name, .args = {"-t", "-nf"}, .in = ".dy 2\n", .out = line + "\n", .epoch = epoch};
}

const Case kCases[] = {
    on("the first day of the epoch is in Showa", "0",
       kShowa + "45" + kYear + "1" + kMonth + "1" + kThu),
    on("the last second of Showa", "600220799", kShowa + "64" + kYear + "1" + kMonth + "7" + kSat),
    on("the first day of Heisei is its year 1", "600220800",
       kHeisei + "1" + kYear + "1" + kMonth + "8" + kSun),
    on("a Heisei date as before", "1134886867",
       kHeisei + "17" + kYear + "12" + kMonth + "18" + kSun),
    on("the last second of Heisei", "1556668799",
       kHeisei + "31" + kYear + "4" + kMonth + "30" + kTue),
    on("the first day of Reiwa is its year 1", "1556668800",
       kReiwa + "1" + kYear + "5" + kMonth + "1" + kWed),
    on("the last day of Reiwa 1", "1577836799", kReiwa + "1" + kYear + "12" + kMonth + "31" + kTue),
    on("the first day of Reiwa 2", "1577836800", kReiwa + "2" + kYear + "1" + kMonth + "1" + kWed),
    on("a date well into Reiwa", "1797336000", kReiwa + "8" + kYear + "12" + kMonth + "15" + kTue),
};

WEM_E2E_SUITE(EraDate, kCases);

// A SOURCE_DATE_EPOCH that gives no date ends the run before anything is read: not a decimal
// number of seconds (a sign, a blank, a letter, nothing), too large for a time, or a date after
// the year 9999 (253402300800 is 10000-01-01 in UTC). The last second of 9999 is taken.
Case badepoch(const char* epoch) {
  return Case{.name = std::string("SOURCE_DATE_EPOCH '") + epoch + "'",
              .args = {"-t"},
              .in = "never\n",
              .err = std::string("SOURCE_DATE_EPOCH=") + epoch +
                     ": not a number of seconds from 1970 to the year 9999.\n"
                     "wem 2.233: (22)<bad SOURCE_DATE_EPOCH.>\n",
              .status = 1,
              .epoch = epoch};
}

const Case kEpochs[] = {
    badepoch("-1"),
    badepoch("+5"),
    badepoch(" 5"),
    badepoch("12ab"),
    badepoch(""),
    badepoch("99999999999999999999"),
    badepoch("253402300800"),
    {.name = "the last second of the year 9999 is taken",
     .args = {"-t"},
     .in = ".es %(year) %(month) %(day)\n",
     .out = "8099 12 31\n",
     .epoch = "253402300799"},
};

WEM_E2E_SUITE(Epoch, kEpochs);

}  // namespace
