// The wem command: runs the formatter on the process's arguments and standard streams.
#include <cstdio>

#include "driver/driver.h"

int main(int argc, char** argv) { return wem::run(argc, argv, stdin, stdout, stderr); }
