// The command line: flags set the run settings and the top-level environment, other arguments
// and -x texts make the input list, in command-line order.
#include <cstdio>
#include <cstring>

#include "buffers/edges.h"
#include "core/core.h"
#include "driver/entry.h"
#include "lang/lang.h"
#include "text/unicode.h"

namespace wem {

// The decimal reading of the standard conversion: blanks, a sign, leading digits; 32-bit wrap.
int32_t atoi32(const char* s) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') s++;
  bool neg = *s == '-';
  if (*s == '+' || *s == '-') s++;
  uint32_t v = 0;
  for (; *s >= '0' && *s <= '9'; s++) v = v * 10 + static_cast<uint32_t>(*s - '0');
  return static_cast<int32_t>(neg ? 0u - v : v);
}

namespace {

bool isflag(const char* a) {
  return a[0] == '-' && a[1] != '\0' && std::strcmp(a, "-x") != 0;
}

// -o and -O: only while the output stream is still standard output. The name is opened as the
// command line gave it, which is how the system names the file; with -u the message shows it
// decoded, as the diagnostics stream encodes what it is given.
void openoutput(Run& r, const char* name, bool binary) {
  if (r.io.outisfile) return;
  // A pass after the first adds to what the first pass wrote.
  bool later = r.passes.number > 1;
  std::FILE* f = std::fopen(name, later ? (binary ? "ab" : "a") : (binary ? "wb" : "w"));
  if (f == nullptr) {
    plainf(r, Level::Error, "%s can't open.\n", innertext(r, name).c_str());
    return;
  }
  r.io.out = Stream{f, 0};
  r.io.outisfile = true;
  if (binary) r.envs.top->mode |= kModeCr;
}

void openreport(Run& r, const char* name) {
  if (r.io.diagisfile) return;
  std::FILE* f = std::fopen(name, r.passes.number > 1 ? "a" : "w");
  if (f == nullptr) {
    plainf(r, Level::Error, "%s can't open.\n", innertext(r, name).c_str());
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
void valueflag(Run& r, const char* flag, const char* value) {
  FormatEnv* top = r.envs.top;
  if (std::strcmp(flag, "-o") == 0) {
    openoutput(r, value, false);
  } else if (std::strcmp(flag, "-O") == 0) {
    openoutput(r, value, true);
  } else if (std::strcmp(flag, "-r") == 0) {
    openreport(r, value);
  } else if (std::strcmp(flag, "-b") == 0) {
    r.settings.firstpage = atoi32(value);
  } else if (std::strcmp(flag, "-e") == 0) {
    r.settings.lastpage = atoi32(value);
  } else if (std::strcmp(flag, "-ll") == 0) {
    int32_t n = atoi32(value);
    if (n >= 1 && n <= kLineRoom)
      top->ll = n;
    else
      plainf(r, Level::Error, "error: -ll %s\n", value);
  } else if (std::strcmp(flag, "-pl") == 0) {
    int32_t n = atoi32(value);
    if (n >= 1)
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

bool takesvalue(const char* a) {
  static const char* const names[] = {"-o", "-O", "-r", "-b", "-e", "-ll", "-pl", "-wk", "-T"};
  for (const char* n : names)
    if (std::strcmp(a, n) == 0) return true;
  return false;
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

// Returns false when -v, --help or --version asked the run to end at once.
bool getoptions(Run& r, int argc, const char* const* argv) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (std::strcmp(a, "-x") == 0) {
      if (i + 1 >= argc) fatal(r, "no text for -x.", 1);
      r.settings.inputs.push_back(std::string("-x ") + argv[++i] + "\n");
    } else if (!isflag(a)) {
      r.settings.inputs.emplace_back(a);
    } else if (std::strcmp(a, "-m") == 0) {
      // A package, read at this point as the searched name @name.mac.
      if (i + 1 >= argc) fatal(r, "no name for -m.", 1);
      r.settings.inputs.push_back(std::string("@") + argv[++i] + ".mac");
    } else if (std::strcmp(a, "-v") == 0) {
      diagf(r, "This is %s.\n", kBanner);
      return false;
    } else if (infoflag(r, a)) {
      return false;
    } else if (takesvalue(a)) {
      if (i + 1 < argc) valueflag(r, a, argv[++i]);
    } else if (!plainflag(r, a)) {
      fatalf(r, "", 1, "error: no such flag %s\n", a);
    }
  }
  return true;
}

}  // namespace wem
