// The wem command: runs the formatter on the process's arguments and standard streams.
#include <unistd.h>

#include <cstdio>

#include "driver/entry.h"

namespace {

// Standard input and output on a file or pipe move in blocks of 64 KB rather than the default
// block size, so that long documents take few system calls; a terminal keeps its buffering.
void largebuffer(std::FILE* f, char* buffer, size_t size) {
  if (!isatty(fileno(f))) std::setvbuf(f, buffer, _IOFBF, size);
}

}  // namespace

int main(int argc, char** argv) {
  static char inbuffer[1 << 16];
  static char outbuffer[1 << 16];
  largebuffer(stdin, inbuffer, sizeof inbuffer);
  largebuffer(stdout, outbuffer, sizeof outbuffer);
  return wem::run(argc, argv, stdin, stdout, stderr);
}
