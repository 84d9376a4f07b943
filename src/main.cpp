// The wem command: runs the formatter on the process's arguments and standard streams.
#include <cstdio>

#include "buffers/buffers.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  wem::largebuffer(stdin);
  wem::largebuffer(stdout);
  return wem::run(argc, argv, stdin, stdout, stderr);
}
