// Output stream entry: every finished line arrives here. A work buffer stores it unchanged;
// page capture renders it into the page buffer; raw mode writes it without its attribute
// escapes (in UTF-8 with -u, unless they are device text); otherwise it is rendered in passes
// onto the plain stream.
#include <cstring>

#include "buffers/buffers.h"
#include "buffers/edges.h"
#include "lang/lang.h"
#include "output/output.h"
#include "output/pdf/pdf.h"
#include "text/bytes.h"

namespace wem {
namespace {

// Swaps the output stream for the page buffer, with page capture off, for one rendering; both
// are put back however the rendering ends.
struct CaptureGuard {
  Run& r;
  Stream saved;
  CaptureGuard(Run& run, Stream pagebuf) : r(run), saved(run.io.out) { r.io.out = pagebuf; }
  ~CaptureGuard() { r.io.out = saved; }
  CaptureOff off{r};
  CaptureGuard(const CaptureGuard&) = delete;
  CaptureGuard& operator=(const CaptureGuard&) = delete;
};

int capture(Run& r, FormatEnv* env, const char* text) {
  if (!workfind(r, r.io.pagebuf)) r.io.pagebuf = workcreate(r, kBufferCapacity);
  Stream pagebuf = r.io.pagebuf;
  CaptureGuard guard(r, pagebuf);
  setvar(r, "pagebuf", workfind(r, pagebuf)->number);
  printline(r, env, text, pagebuf);
  return 0;
}

// Raw output: the text without its attribute escapes, the stretches between them as they are or,
// with `utf8` (-u where the device writer would write the text as it is), in UTF-8. Device text
// (PostScript, PDF, JIS, fixed two-byte) goes out as it is.
int putraw(Run& r, const char* text, Stream stream, bool utf8) {
  const char* p = text;
  while (*p) {
    if (*p == '\v') {
      p += escapelength(p);
      continue;
    }
    const char* end = std::strchr(p, '\v');
    if (end == nullptr) end = p + std::strlen(p);
    size_t n = static_cast<size_t>(end - p);
    if ((utf8 ? pututf8(r, p, n, stream) : workwrite(r, p, n, stream)) < 0) return -1;
    p = end;
  }
  return 0;
}

}  // namespace

CaptureOff::CaptureOff(Run& run) : r(run) {
  r.envs.top->mode &= ~static_cast<uint32_t>(kModeCapture);
}

CaptureOff::~CaptureOff() {
  r.envs.top->mode |= kModeCapture;
}

uint32_t lineattr(const char* line) {
  if (std::strchr(line, '\v') == nullptr) return 0;  // most lines: found at memory speed
  uint32_t f = 0;
  const char* p = line;
  while (*p) {
    if (*p == '\v') {
      uint32_t h, a;
      p += readescape(p, &h, &a);
      f |= a;
    } else {
      p += pairlength(p);
    }
  }
  return f;
}

int putline(Run& r, FormatEnv* env, const char* text, Stream stream) {
  if (!*text) return 0;
  if (workfind(r, stream)) return workputs(r, text, stream);
  if (r.pdf) {
    pdftext(r, text);
    return 0;
  }
  if (env == r.envs.top && (env->mode & kModeCapture)) return capture(r, env, text);
  if (env->mode & kModeRaw)
    return putraw(r, text, stream, r.settings.utf8 && plaincode(r.dev, env));
  printline(r, env, text, stream);
  return workerror(r, stream) ? -1 : 0;
}

}  // namespace wem
