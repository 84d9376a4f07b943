// The command line: flags set the run settings and the top-level environment, other arguments
// and -x texts make the input list, in command-line order.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "buffers/edges.h"
#include "core/core.h"
#include "driver/entry.h"
#include "lang/lang.h"
#include "text/unicode.h"

namespace wem {

// The decimal reading of the standard conversion: blanks, a sign, leading digits (none gives
// 0). False, and *v unchanged, when the number does not fit 32 bits.
bool readint32(const char* s, int32_t* v) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') s++;
  bool neg = *s == '-';
  if (*s == '+' || *s == '-') s++;
  int64_t n = 0;
  for (; *s >= '0' && *s <= '9'; s++) {
    n = n * 10 + (*s - '0');
    if (n > int64_t{INT32_MAX} + 1) return false;
  }
  if (neg) n = -n;
  if (n > INT32_MAX) return false;
  *v = static_cast<int32_t>(n);
  return true;
}

namespace {

bool isflag(const char* a) {
  return a[0] == '-' && a[1] != '\0' && std::strcmp(a, "-x") != 0;
}

bool takesvalue(const char* a) {
  static const char* const names[] = {"-o", "-O", "-r", "-b", "-e", "-ll", "-pl", "-wk", "-T"};
  for (const char* n : names)
    if (std::strcmp(a, n) == 0) return true;
  return false;
}

// The inputs named on the whole command line ("-" for standard input, as when none is named),
// read as getoptions reads it: known before any output or report file is opened.
std::vector<std::string> inputnames(int argc, const char* const* argv) {
  std::vector<std::string> names;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (std::strcmp(a, "-x") == 0 || std::strcmp(a, "-m") == 0 || takesvalue(a)) {
      i++;
    } else if (!isflag(a)) {
      names.emplace_back(a);
    }
  }
  if (names.empty()) names.emplace_back("-");
  return names;
}

bool samefile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the file of that name exists and is one of the inputs: opening it for writing would
// empty it before it is read.
bool isinput(Run& r, const char* name, const std::vector<std::string>& inputs) {
  struct stat out;
  if (stat(name, &out) != 0) return false;
  for (const std::string& in : inputs) {
    struct stat st;
    bool found =
        in == "-" ? r.io.in != nullptr && fileno(r.io.in) >= 0 && fstat(fileno(r.io.in), &st) == 0
                  : stat(in.c_str(), &st) == 0;
    if (found && samefile(out, st)) return true;
  }
  return false;
}

// An output or report file that is an input ends the run before anything is written.
void refuseinput(Run& r, const char* name, const std::vector<std::string>& inputs) {
  if (!isinput(r, name, inputs)) return;
  fatalf(r, "output file is an input.", 1, "%s is an input file.\n", shownname(r, name).c_str());
}

// -o and -O: only while the output stream is still standard output. The name is opened as the
// command line gave it, which is how the system names the file; with -u the message shows it
// decoded, as the diagnostics stream encodes what it is given.
void openoutput(Run& r, const char* name, bool binary, const std::vector<std::string>& inputs) {
  if (r.io.outisfile) return;
  refuseinput(r, name, inputs);
  // A pass after the first adds to what the first pass wrote.
  bool later = r.passes.number > 1;
  std::FILE* f = std::fopen(name, later ? (binary ? "ab" : "a") : (binary ? "wb" : "w"));
  if (f == nullptr) {
    plainf(r, Level::Error, "%s can't open.\n", shownname(r, name).c_str());
    return;
  }
  r.io.out = Stream{f, 0};
  r.io.outisfile = true;
  if (binary) r.envs.top->mode |= kModeCr;
}

void openreport(Run& r, const char* name, const std::vector<std::string>& inputs) {
  if (r.io.diagisfile) return;
  refuseinput(r, name, inputs);
  std::FILE* f = std::fopen(name, r.passes.number > 1 ? "a" : "w");
  if (f == nullptr) {
    plainf(r, Level::Error, "%s can't open.\n", shownname(r, name).c_str());
    return;
  }
  r.io.diag = f;
  r.io.diagisfile = true;
  r.settings.report = -1;
}

// -T: the output device, which turns device output on (attributes are set). pdf is the
// program's own PDF writer; ps and tty load the prologue of that name before the first input.
void outputdevice(Run& r, const char* name) {
  if (std::strcmp(name, "pdf") != 0 && std::strcmp(name, "ps") != 0 &&
      std::strcmp(name, "tty") != 0) {
    fatalf(r, "", 1, "error: -T %s: the devices are pdf, ps and tty\n", name);
  }
  r.settings.device = name;
  r.envs.top->mode = (r.envs.top->mode | kModeDevice) & ~kModeRaw;
}

// Flags that take the next argument as their value.
void valueflag(Run& r, const char* flag, const char* value,
               const std::vector<std::string>& inputs) {
  FormatEnv* top = r.envs.top;
  if (std::strcmp(flag, "-o") == 0) {
    openoutput(r, value, false, inputs);
  } else if (std::strcmp(flag, "-O") == 0) {
    openoutput(r, value, true, inputs);
  } else if (std::strcmp(flag, "-r") == 0) {
    openreport(r, value, inputs);
  } else if (std::strcmp(flag, "-b") == 0) {
    if (!readint32(value, &r.settings.firstpage)) plainf(r, Level::Error, "error: -b %s\n", value);
  } else if (std::strcmp(flag, "-e") == 0) {
    if (!readint32(value, &r.settings.lastpage)) plainf(r, Level::Error, "error: -e %s\n", value);
  } else if (std::strcmp(flag, "-ll") == 0) {
    int32_t n = 0;
    if (readint32(value, &n) && n >= 1 && n <= kLineRoom)
      top->ll = n;
    else
      plainf(r, Level::Error, "error: -ll %s\n", value);
  } else if (std::strcmp(flag, "-pl") == 0) {
    int32_t n = 0;
    if (readint32(value, &n) && n >= 1)
      top->pl = n;
    else
      plainf(r, Level::Error, "error: -pl %s\n", value);
  } else if (std::strcmp(flag, "-T") == 0) {
    outputdevice(r, value);
  } else if (std::strcmp(flag, "-wk") == 0) {
    if (!r.settings.hasworkdir) {
      r.settings.hasworkdir = true;
      r.settings.workdir = value;
    }
  }
}

// Flags without a value. Returns false for an unknown flag.
bool plainflag(Run& r, const char* a) {
  FormatEnv* top = r.envs.top;
  if (std::strcmp(a, "-d") == 0) {
    r.settings.debug = -1;
  } else if (std::strcmp(a, "-c") == 0) {
    r.settings.pause = -1;
  } else if (std::strcmp(a, "-ju") == 0) {
    top->mode |= kModeJu;
    top->jdir = -1;
  } else if (std::strcmp(a, "-p") == 0) {
    top->mode = (top->mode | kModeDevice) & ~kModeRaw;
  } else if (std::strcmp(a, "-t") == 0) {
    top->mode |= kModeTx;
  } else if (std::strcmp(a, "-nf") == 0) {
    top->mode &= ~kModeFi;
  } else if (std::strcmp(a, "-nj") == 0) {
    top->mode &= ~kModeJu;
    top->jdir = 0;
  } else if (std::strcmp(a, "-np") == 0) {
    top->mode &= ~kModeDevice;
  } else if (std::strcmp(a, "-nt") == 0) {
    top->mode &= ~kModeTx;
  } else if (std::strcmp(a, "-u") == 0) {
    if (!havecp932()) fatal(r, "no CP932 table for -u.", 1);
    r.settings.utf8 = true;
  } else if (std::strcmp(a, "-an") == 0) {
    setvar(r, kAmbiguousVariable, kAmbiguousNarrow);
  } else if (std::strcmp(a, "-aw") == 0) {
    setvar(r, kAmbiguousVariable, kAmbiguousWide);
  } else if (std::strcmp(a, "-nu") == 0) {
    r.settings.utf8 = false;
  } else if (std::strcmp(a, "--strict") == 0) {
    r.messages.strict = true;
  } else if (std::strcmp(a, "--diagnostics=gnu") == 0) {
    r.messages.gnu = true;
  } else if (std::strcmp(a, "--diagnostics=native") == 0) {
    r.messages.gnu = false;
  } else if (!(a[1] == 'n' && a[2] != '\0' && a[3] == '\0')) {
    return false;  // "-n" and one other character is accepted and does nothing
  }
  return true;
}

// The text of --help: the synopsis, one line for each option, and where the manual is.
constexpr const char* kUsage =
    "usage: wem [options] [file | - | -x text] ...\n"
    "Formats the inputs in the order given (standard input when there are none).\n"
    "\n"
    "  -d          debug traces; the work files are kept\n"
    "  -v          write the banner to the messages and exit\n"
    "  -c          pause before each page of device output\n"
    "  -o file     write the output to file (only the first -o or -O counts)\n"
    "  -O file     as -o, with a carriage return before each line feed\n"
    "  -r file     write the messages to file, with a report of each device page\n"
    "  -b n        write pages from page number n on\n"
    "  -e n        write pages up to page number n\n"
    "  -ju         justify (the default)\n"
    "  -T dev      output device: pdf (a PDF file, fonts embedded), ps or tty\n"
    "  -p          device output: hook macros and prologues (wem -p @ps.mac doc)\n"
    "  -m name     read the package @name.mac here (-m doc: the document package)\n"
    "  -t          no pagination: no headers, footers or page breaks\n"
    "  -nf         no fill: every input line is an output line\n"
    "  -nj         no justification\n"
    "  -np         no device output (the default)\n"
    "  -nt         pagination (the default)\n"
    "  -u          UTF-8 documents, output and messages (terminal widths)\n"
    "  -nu         Shift-JIS in and out, byte for byte (the default)\n"
    "  -an         with -u, characters of ambiguous width all narrow (AMBIWIDTH=1)\n"
    "  -aw         with -u, characters of ambiguous width all wide (AMBIWIDTH=2)\n"
    "  -ll n       line length, 1 to 1024 columns (default 72)\n"
    "  -pl n       page length in lines (default 66)\n"
    "  -wk dir     directory for the work files\n"
    "  -x text     take text as an input line at this point\n"
    "  --strict    exit status 2 after a warning, 3 after an error (1: a fatal error)\n"
    "  --diagnostics=gnu     messages as FILE:LINE: error|warning|note: text\n"
    "  --diagnostics=native  messages in the program's own form (the default)\n"
    "  -h, --help  write this text and exit\n"
    "  --version   write the version and exit\n"
    "\n"
    "The manual: man wem (in the source tree: man -l man/wem.1).\n";

// Where a searched name (@tty.mac) is looked for last, after MAC and PATH.
void shippedline(Run& r) {
  const std::string& dir = r.settings.shippeddir;
  std::fprintf(r.io.stdout_, "The files wem ships (@tty.mac, @ps.mac, @pdf.mac, @doc.mac): %s\n",
               dir.empty() ? "not found beside the program or in its source tree" : dir.c_str());
}

// --help, -h and --version write to standard output and end the run at once, as -v does.
bool infoflag(Run& r, const char* a) {
  if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
    std::fputs(kUsage, r.io.stdout_);
    shippedline(r);
  } else if (std::strcmp(a, "--version") == 0) {
    std::fprintf(r.io.stdout_, "%s\nUnicode %s (utf8proc)\n", kBanner, unicodeversion());
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Returns false when -v, --help or --version asked the run to end at once. A package is no
// input: when -m names packages and no file or -x text is named, standard input follows them.
bool getoptions(Run& r, int argc, const char* const* argv) {
  const std::vector<std::string> inputs = inputnames(argc, argv);
  bool named = false, packages = false;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (std::strcmp(a, "-x") == 0) {
      if (i + 1 >= argc) fatal(r, "no text for -x.", 1);
      r.settings.inputs.push_back(std::string("-x ") + argv[++i] + "\n");
      named = true;
    } else if (!isflag(a)) {
      r.settings.inputs.emplace_back(a);
      named = true;
    } else if (std::strcmp(a, "-m") == 0) {
      // A package, read at this point as the searched name @name.mac.
      if (i + 1 >= argc) fatal(r, "no name for -m.", 1);
      r.settings.inputs.push_back(std::string("@") + argv[++i] + ".mac");
      packages = true;
    } else if (std::strcmp(a, "-v") == 0) {
      diagf(r, "This is %s.\n", kBanner);
      return false;
    } else if (infoflag(r, a)) {
      return false;
    } else if (takesvalue(a)) {
      if (i + 1 >= argc) fatalf(r, "", 1, "error: no value for %s\n", a);
      valueflag(r, a, argv[++i], inputs);
    } else if (!plainflag(r, a)) {
      fatalf(r, "", 1, "error: no such flag %s\n", a);
    }
  }
  r.settings.stdinlast = packages && !named;
  return true;
}

}  // namespace wem
