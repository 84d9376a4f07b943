// The run state: every value that lives for one run of the formatter, grouped by the subsystem
// that owns it. A fresh Run is made for every call of the entry point, so tests and fuzzers can
// format many documents in one process. The records shared between subsystems (tokens,
// environments, sources, variables, work buffers) are defined here as plain structs; the state
// that one subsystem alone reads is only named here (see Private).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/device.h"
#include "text/utf8.h"

namespace wem {

namespace pdf {
struct Doc;
}
// Ends the PDF writer's document (the file itself is completed by pdfclose).
struct PdfClose {
  void operator()(pdf::Doc* d) const;
};

// A line buffer: 1024 usable bytes and the terminator.
constexpr int kLineSize = 1025;
constexpr int kLineRoom = 1024;
// Bucket count of the macro and variable tables.
constexpr int kBuckets = 503;
// Macro argument vector: the whole argument text and up to 19 arguments.
constexpr int kArgCount = 20;
// Nesting of sources, blocks, hooks and command re-entry beyond which a run is stopped.
constexpr int kMaxDepth = 20000;

constexpr const char* kBanner = "wem " WEM_VERSION;

// Mode word bits of a formatting environment.
enum : uint32_t {
  kModeTx = 0x0001,
  kModeDevice = 0x0002,
  kModeRaw = 0x0004,
  kModeJu = 0x0008,
  kModeFi = 0x0010,
  kModePad = 0x0020,
  kModeContents = 0x0040,
  kModeCr = 0x0080,
  kModeCapture = 0x0100,
};

// Token type bits. A label (.lb) is a string whose columns are fixed: the text after it is glued.
// kTokUnits (with -u only): a word or bracket that holds narrow units of the user-defined area,
// double-byte codes of one column or none (text/utf8.h), so that its columns are not its bytes.
enum : uint32_t {
  kTokDouble = 0x1,
  kTokNewLine = 0x2,
  kTokString = 0x4,
  kTokLabel = 0x8,
  kTokUnits = 0x10,
};

// A stream handle: a plain file stream, or a work buffer named by its record's identity.
// A handle whose buffer record has been discarded denotes nothing: reads find no line and
// writes are dropped.
struct Stream {
  std::FILE* file = nullptr;
  uint32_t id = 0;  // identity of a work buffer record; 0 for a plain stream
  explicit operator bool() const { return file != nullptr || id != 0; }
  bool operator==(const Stream&) const = default;
};

// The error indication of a plain stream; a work buffer has none (a failed write to its work
// file ends the run).
inline bool streamerror(Stream s) {
  return s.id == 0 && s.file != nullptr && ferror_unlocked(s.file) != 0;
}

struct Token {
  Token* next;
  char* text;
  uint32_t type;
  uint32_t attr;
  int32_t prespace;
  int32_t len;      // bytes of text, kept so that measuring and setting need not count them
  int8_t cls;       // break class of the text alone, looked up once (see breakclass)
  uint8_t marks;    // kMark bits, found once when the token is made
  bool spreads;     // the line being set gives the gap before it justification spaces
  uint16_t pieces;  // characters of a run (see format/filler.h), else 1
};

// Token marks: a lone ".", "!" or "?", which can end a sentence; a token without attribute
// that is no .si string, whose columns are its bytes.
enum : uint8_t { kMarkSentence = 0x1, kMarkBare = 0x2 };

struct TokenChunk;

struct Variable {
  Variable* next;
  char* name;
  int32_t value;
};

// The label slots of an environment: the parts of the header and footer titles. An even page
// takes the even slot when that holds a left part, else the other.
enum : int {
  kLabelHeader = 0,      // .mh (.oh): headers of odd pages, and of even pages without their own
  kLabelEvenHeader = 1,  // .eh
  kLabelFooter = 2,      // .mf (.of): footers of odd pages, and of even pages without their own
  kLabelEvenFooter = 3,  // .ef
  kLabelSlots = 4,
};

struct FormatEnv {
  Token* head;
  Token* tail;
  char* line;  // kLineSize bytes: the input line being processed
  char* out;   // kLineSize bytes: the output line being assembled, or scratch
  int32_t ll;
  int32_t pl;
  uint32_t mode;
  char* labelleft[kLabelSlots];
  char* labelcentre[kLabelSlots];
  char* labelright[kLabelSlots];
  int32_t cl;
  int32_t pn;
  int32_t in;
  int32_t ti;    // temporary indent, -1 when none
  int32_t ri;    // right count
  int32_t ce;    // centre count
  int32_t jdir;  // justify direction: 0 off, -1 or 1 the direction of the next pass
  Variable* locals;
  Variable* sp;    // the "_sp" local among them once page assembly has looked it up
  uint32_t oattr;  // output attribute: the attribute in force at the end of `out`
  uint32_t attr;   // current attribute word
  bool outfull;    // the line in `out` was cut short: nothing more is appended to it
  // The token pool: pending tokens are cut from chunks the environment holds (format/tokens.cpp).
  char* pooltop;  // free space of the newest chunk, up to poolend
  char* poolend;
  TokenChunk* pool;    // the newest chunk, the others linked behind it
  int32_t poolchunks;  // chunks held
  int32_t backlogat;   // chunks held beyond which the oldest complete lines are set early
};

struct Source {
  Source* link;
  char* name;
  Stream stream;
  int32_t lineno;
  long ip;
  char** args;  // macro argument vector of kArgCount entries, or none
  long body;    // a macro body's start in the macro store; -1 for every other source
};

// `lastio` of a work buffer: the last transfer on its work file since the file was positioned.
enum : int8_t { kIoNone = 0, kIoRead = 1, kIoWrite = 2 };

struct WorkBuffer {
  WorkBuffer* next;
  char* name;
  std::FILE* file;
  char* memory;
  int32_t position;
  int32_t length;
  int32_t number;
  int32_t capacity;
  uint32_t id;    // identity carried by handles; never reused within a run
  bool ownsfile;  // the work file was created by this run
  int8_t lastio;  // kIoNone, kIoRead or kIoWrite
};

// Run settings from the command line.
struct Settings {
  int32_t debug = 0;
  int32_t pause = 0;
  int32_t report = 0;
  int32_t firstpage = 1;
  int32_t lastpage = 32767;
  bool utf8 = false;  // -u: text enters and leaves the run in UTF-8
  bool hasworkdir = false;
  std::string workdir;
  std::string shippeddir;           // the files wem ships, searched last for "@" names ("" none)
  std::vector<std::string> inputs;  // file names, or "-x " + text + "\n"
  bool stdinlast = false;           // -m named packages and no input: standard input follows
  std::string device;               // -T: pdf, ps, tty or none
};

// The three standard streams the run was given, the output and diagnostics streams, and the
// page buffer that stands in for the output stream while a page is captured.
struct Io {
  std::FILE* in = nullptr;
  std::FILE* doc = nullptr;  // standard input as the sources read it (keptinput)
  std::FILE* stdout_ = nullptr;
  std::FILE* stderr_ = nullptr;
  Stream out;                 // output stream (standard output, -o/-O file, or a buffer)
  Stream pagebuf;             // the page being captured, none between pages
  std::FILE* diag = nullptr;  // diagnostics stream (standard error or the -r file)
  bool outisfile = false;     // the output stream was opened by -o or -O
  bool diagisfile = false;    // the diagnostics stream was opened by -r
};

// Counters of the memory routines.
struct MemoryCount {
  int32_t total = 0;
  int32_t blocks = 0;
  void* chain = nullptr;           // the run's live blocks, given back when the run ends
  void* spare[8] = {};             // given-back blocks of 16, 32, ... 128 bytes, waiting for reuse
  std::vector<void*> chunks;       // the token pools' chunks, given back when the run ends
  std::vector<void*> sparechunks;  // chunks given back, waiting for reuse
  size_t chunksize = 0;            // the size of every chunk
};

// The source stack.
struct SourceStack {
  Source* cur = nullptr;
  Source* base = nullptr;
  char argline[2048] = {};  // evalargs' scratch: a body line with its arguments put in
};

// Environments.
struct Environments {
  FormatEnv* cur = nullptr;
  FormatEnv* top = nullptr;
  int32_t live = 0;
};

// Settings owned by the dispatcher, and the contents store, which the contents feature creates.
struct Dispatch {
  char cc = '.';  // control character
  // The join character: one byte, or a double-byte pair.
  std::array<char, 2> joinchar{'|', '\0'};
  char* exceptions = nullptr;  // sentence exception list: " words ", or none
  Stream contents;             // created at the first .(t (format/contents.cpp)
  int depth = 0;               // nesting of runs, commands and hooks, against kMaxDepth
};

// Global variables, and the page assembly setting `it` (the output settings are the device's).
struct VariableTable {
  Variable* buckets[kBuckets] = {};
  int32_t it = 0;
};

struct Tokenizer {
  bool linestart = false;
};

struct PageState {
  bool firstpage = true;
  int32_t tallcount = 0;
  int32_t pagenum = 0;
  char* title[3] = {};  // kLineSize bytes each
};

// State that one subsystem owns and no other reads: named here, defined in the owner's folder
// and reached only through the owner's functions, which make it at their first need (the
// evaluator's at start-up). The run gives it back through Private.
struct Evaluator;   // the expression evaluator's stacks (lang/evalexpr.cpp)
struct MacroTable;  // the macros and the store of their bodies (lang/macros.cpp)
struct Index;       // the index (format/index.cpp); none is an empty index
struct Private {
  void operator()(Evaluator* e) const;
  void operator()(MacroTable* t) const;
  void operator()(Index* i) const;
};
template <typename T>
using PrivateTo = std::unique_ptr<T, Private>;

struct WorkStore {
  WorkBuffer* list = nullptr;
  int32_t nextnumber = 1;
  int32_t nextserial = 0;
  int32_t active = 0;
  int32_t total = 0;
  int32_t disk = 0;
  uint32_t nextid = 1;
  std::map<uint32_t, WorkBuffer*> byid;
  Stream noted;                   // the buffer whose failed writes end the run with `failure`
  const char* failure = nullptr;  // (see worknote)
};

// A file source read ahead: read in UTF-8, what has been read of its current line and not yet
// delivered; read without -u, a block of the file (for a regular file other than standard
// input, which the operator's pause reads too), or else the lead byte of a pair that the room
// of the last read would have split.
struct PendingLine {
  std::string bytes;
  size_t pos = 0;        // first byte not yet delivered
  bool more = false;     // the line goes on in the file after the bytes held
  bool dropped = false;  // the carriage return before the held line feed was taken out
  bool started = false;  // a read was made: a byte-order mark is looked for before the first
  bool blocks = false;   // without -u: the file is read ahead in blocks
  size_t end = 0;        // the end of the block read into `bytes`, which keeps its size
  size_t nulat = 0;      // where the block's first NUL byte is, or its end; looked for once
  // What the file looks like, for the hints on the slip of a missing or a needless -u.
  uint8_t need = 0;    // without -u: continuation bytes a UTF-8 sequence still needs
  uint8_t low = 0x80;  // and the range its next byte must lie in
  uint8_t high = 0xBF;
  bool nonascii = false;  // without -u: bytes beyond ASCII were read
  bool notutf8 = false;   // without -u: bytes that are no UTF-8 were read
  bool ended = false;     // the end of the file was met: the hints have been given
  int8_t shiftjis = -1;   // with -u: the first line that was no UTF-8 was Shift-JIS (1) or not
  int32_t invalid = 0;    // with -u: lines that were no UTF-8
  bool nulseen = false;   // a NUL byte has been met (and reported) in this file
  // With -u: the room a piece of a line is read into, of bytes that are not NUL (0xFF) but for
  // its first `piecedirty`, which the last read wrote.
  std::array<char, 256> piece{};
  size_t piecedirty = 256;
};

// UTF-8 at the run's edges (-u): the codes given to characters CP932 lacks, the file sources
// being read (with or without -u), what decoding met on the line being read, and the text being
// written out. The file read last is kept at hand, as most lines come from the same file.
struct Edges {
  UserArea area;
  std::unordered_map<std::FILE*, PendingLine> files;
  std::FILE* lastfile = nullptr;
  PendingLine* last = nullptr;
  DecodeNotes notes;
  std::string out;
};

// Passes over the document, for contents at the front. A document that gives .tc is read again,
// pass after pass, until the contents records and the index it makes are those the pass before
// made (so its page numbers are those of the pages written), and .tc writes the previous pass's
// contents. Output up to the first .tc is the same in every pass: the first pass writes it, the
// others discard it. From there on each pass holds its output and its messages back; the last
// pass writes them.
struct Passes {
  int32_t number = 1;           // this pass, from 1
  bool active = false;          // .tc has asked for passes in this run
  bool held = false;            // this pass holds its output and messages back from here on
  bool again = false;           // the run ended unsettled: another pass is to come
  long inputstart = -1;         // where standard input began, -1 when it cannot be read again
  std::string made;             // every contents record of this pass, in order
  std::string given;            // the contents records of the pass before
  PrivateTo<Index> givenindex;  // and its index
  Stream realout;               // the output stream, while the pass holds its output back
  std::FILE* realdiag = nullptr;
  std::FILE* discard = nullptr;  // output before .tc in the passes after the first
  std::FILE* spool = nullptr;    // the output held back
  std::FILE* notes = nullptr;    // the messages held back (a stream into notesbuf)
  char* notesbuf = nullptr;
  size_t notessize = 0;
};

// A line of a document as the GNU form of the messages names it: a file and a line number.
struct Place {
  const std::string* file = nullptr;  // none: the line has no place in a file
  int32_t line = 0;
};

// Where the lines of one macro body were read, kept for the GNU form only.
struct BodyOrigin {
  std::vector<Place> lines;  // the place of each body line, in order
};

// The messages: their form, the strict exit status, and the worst message written so far.
struct Messages {
  bool gnu = false;     // --diagnostics=gnu: FILE:LINE: level: text
  bool strict = false;  // --strict: a run that wrote a warning or an error says so by its status
  int worst = 0;        // the worst level written (Level, core/core.h), 0 for none
  std::set<std::string> files;                  // the file names that places point to
  std::unordered_map<long, BodyOrigin> bodies;  // macro bodies by their start in the store
};

struct Run {
  Settings settings;
  Messages messages;
  Io io;
  MemoryCount mem;
  SourceStack sources;
  Environments envs;
  Dispatch dispatch;
  PrivateTo<MacroTable> macros;
  VariableTable vars;
  PrivateTo<Evaluator> eval;
  Tokenizer tok;
  PageState page;
  PrivateTo<Index> index;
  WorkStore store;
  Device dev;
  Edges edges;
  std::unique_ptr<pdf::Doc, PdfClose> pdf;  // the PDF being written with -T pdf
  Passes passes;

  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run();  // gives back every block the run still holds
};

// Thrown by fatal(); carries the exit status back to the entry point.
struct FatalExit {
  int code;
};

}  // namespace wem
