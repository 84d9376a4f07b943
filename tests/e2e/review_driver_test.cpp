// The order of effects of the breaking commands: which commands read their argument before the
// break sets the pending text and which after it, and which do nothing at all (not even the
// break) in tx mode. Without fill a text line stays pending until the next line or a break, so
// an expression on `cl` tells before from after: 0 before the first line is set, 6 after it.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "driver/driver.h"
#include "e2e/runner.h"
#include "testio.h"

namespace {

using wemtest::Case;

std::string nl(int n) {
  return std::string(n, '\n');
}

// One page of line length 4 with empty titles: two empty lines, the header, two empty lines,
// the body, two empty lines, the footer, two empty lines.
std::string page(const std::string& body) {
  const std::string title(4, ' ');
  return "\n\n" + title + "\n\n\n" + body + "\n\n" + title + "\n\n\n";
}

const std::vector<std::string> kPage = {"-nf", "-ll", "4"};

const Case kCases[] = {
    // pl 20: body lines at cl 6 to 15. cl reads 0 at .sp, so one empty line; read after the
    // break it would be 6.
    {.name = ".sp reads its argument before the break",
     .args = kPage,
     .in = ".pl 20\na\n.sp cl\nb\n",
     .out = page("a\n\nb\n" + nl(7))},
    // n = cl + 4 = 4 before the break: 20 < 6 + 4 + 5 is false, so no new page. Read after the
    // break, n = 10 and 20 < 21 would start one.
    {.name = ".ne reads its argument before the break",
     .args = kPage,
     .in = ".pl 20\na\n.ne cl+4\nb\n",
     .out = page("a\nb\n" + nl(8))},
    // The first .bp is at the top of a page: no empty page. The second takes pn 1 before the
    // break fills page 1, so +5 gives 6 (not 2 + 5).
    {.name = ".bp makes no empty page at the top and counts from the page number before it",
     .args = kPage,
     .in = ".pl 12\n.bp\na\n.bp +5\n.es %\n",
     .out = page("a\n\n") + page("6\n\n")},
    // The break sets "a" at cl 6 before the argument is read, so the indent becomes 6 and only
    // "b" is indented (ll 20, so the titles are 20 spaces).
    {.name = ".in breaks first and reads its argument afterwards",
     .args = {"-nf", "-ll", "20"},
     .in = ".pl 20\na\n.in cl\nb\n",
     .out = "\n\n" + std::string(20, ' ') + "\n\n\na\n      b\n" + nl(8) + "\n\n" +
            std::string(20, ' ') + "\n\n\n"},
    // The pending "Mr. Smith" is set by the break with the old (empty) list, so its full stop
    // ends a sentence; the new list then keeps "Mr. Jones" to one space.
    {.name = ".pp sets the pending text with the old exception list",
     .args = {"-t", "-nj"},
     .in = "Mr. Smith\n.pp Mr.\nMr. Jones\n",
     .out = "Mr.  Smith\nMr. Jones\n"},
    {.name = ".bp and .ne in tx mode do not even break",
     .args = {"-t", "-nj"},
     .in = "a\n.bp\nb\n.ne 3\nc\n",
     .out = "a b c\n"},
};

WEM_E2E_SUITE(ReviewDriver, kCases);

// A console interrupt while a definition waits for its next line from standard input ends the
// run there: no "incomplete macro definition", and no further line is read first. Standard
// input is a pipe kept open; the interrupt comes once the run has taken what was written.
TEST(ReviewInterrupt, EndsARunWaitingInsideADefinition) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  const std::string first = ".de m\nabc\n";
  ASSERT_EQ(static_cast<ssize_t>(first.size()), write(fds[1], first.data(), first.size()));
  std::FILE* in = fdopen(fds[0], "r");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int status = -1;
  std::thread wem([&] {
    const char* argv[] = {"wem", "-t", nullptr};
    status = wem::run(2, argv, in, out, err);
  });
  for (int avail = 1; avail > 0;) {
    usleep(1000);
    ASSERT_EQ(0, ioctl(fds[0], FIONREAD, &avail));
  }
  usleep(20000);
  kill(getpid(), SIGINT);
  usleep(50000);
  ASSERT_EQ(5, write(fds[1], "more\n", 5));
  close(fds[1]);
  wem.join();
  std::string diag = wemtest::readall(err);
  EXPECT_EQ(1, status);
  EXPECT_EQ(std::string::npos, diag.find("incomplete")) << diag;
  EXPECT_EQ(0u, diag.find("wem 2.233: unnamed(2)(11)<user abort.>\n")) << diag;
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
