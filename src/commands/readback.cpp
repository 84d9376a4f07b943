// .ub and .rb: a buffer's lines come back as input. .ub runs them as a source of their own
// (commands run, text is formatted in the calling environment); .rb sets a stretch of them as
// unfilled text, showing each column separator as the join character in a vertical rule.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "buffers/buffers.h"
#include "commands/commands.h"
#include "commands/internal.h"
#include "core/core.h"
#include "driver/door.h"
#include "format/format.h"
#include "lang/lang.h"
#include "text/bytes.h"

namespace wem {
namespace {

// Escape, join character (one byte or a double-byte pair), escape.
constexpr int kBarLength = 2 * kEscapeLength + 2;

// A word read as a decimal number: optional sign, then its leading digits; held to 32 bits.
int32_t leadingnumber(const char* word) {
  bool negative = *word == '-';
  if (*word == '+' || *word == '-') word++;
  int64_t v = 0;
  for (; *word >= '0' && *word <= '9' && v <= INT32_MAX; word++) v = v * 10 + (*word - '0');
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(negative ? -v : v);
}

void runbuffer(Run& r, FormatEnv* env, const char* name, Stream h) {
  Source* s = opensource(r, name, h);
  r.sources.cur->ip = worktell(r, r.sources.cur->stream);
  runsource(r, s, env);
  closesource(r, s, false);
}

// Rebuilds the line buffer with every tab replaced by the rule bar, by way of the output
// buffer. A line that would grow past the line buffer is cut before the first character that
// does not fit, keeping its line feed.
void showcolumns(Run& r, FormatEnv* env) {
  char bar[kBarLength];
  const auto& join = r.dispatch.joinchar;
  size_t joinlength = join[1] != '\0' ? 2 : 1;
  size_t barlength = 2 * kEscapeLength + joinlength;
  writeescape(bar, kAttrRules);
  std::memcpy(bar + kEscapeLength, join.data(), joinlength);
  writeescape(bar + kEscapeLength + joinlength, 0);
  const char* src = env->line;
  int srclen = static_cast<int>(std::strlen(src));
  bool newline = srclen > 0 && src[srclen - 1] == '\n';
  int content = newline ? srclen - 1 : srclen;
  size_t limit = newline ? kLineRoom - 1 : kLineRoom;
  char* out = env->out;
  size_t len = 0;
  for (int i = 0; i < content;) {
    int take = std::min(charlength(src + i), content - i);
    const char* piece = src[i] == '\t' ? bar : src + i;
    size_t put = src[i] == '\t' ? barlength : static_cast<size_t>(take);
    if (len + put > limit) break;
    std::memcpy(out + len, piece, put);
    len += put;
    i += take;
  }
  if (newline) out[len++] = '\n';
  out[len] = '\0';
  std::memcpy(env->line, out, len + 1);
  env->out[0] = '\0';
}

// Sets lines first to first + count - 1 (count 0: to the end) as unfilled text.
void readback(Run& r, FormatEnv* env, Stream h, int32_t first, int32_t count) {
  uint32_t saved = env->mode;
  env->mode &= ~static_cast<uint32_t>(kModeFi);
  int64_t last = count > 0 ? static_cast<int64_t>(first) + count - 1 : INT64_MAX;
  int64_t n = 0;
  while (workgets(r, env->line, kLineRoom, h) != nullptr) {
    n++;
    if (n > last) break;
    if (n < first) continue;
    showcolumns(r, env);
    textline(r, env);
    wrapall(r, env);
  }
  env->mode = saved;
}

// The operation .ub (flag 0) and .rb (flag 1) share; both report a missing name as .ub's.
void bufferinput(Run& r, FormatEnv* env, char* arg, int flag) {
  char* words[3];
  int n = splitwords(arg, words, 3);
  if (n == 0) return nonamereport(r, ".ub");
  Stream h = namedbuffer(r, words[0]);
  if (!h) return nobufferreport(r, words[0]);
  workrewind(r, h);
  int32_t first = n > 1 ? leadingnumber(words[1]) : 0;
  int32_t count = n > 2 ? leadingnumber(words[2]) : 0;
  if (first < 1) first = 1;
  if (count < 0) count = 0;
  if (flag == 0)
    runbuffer(r, env, words[0], h);
  else
    readback(r, env, h, first, count);
}

}  // namespace

void cmdub(Run& r, FormatEnv* env, char* arg) {
  bufferinput(r, env, arg, 0);
}

void cmdrb(Run& r, FormatEnv* env, char* arg) {
  bufferinput(r, env, arg, 1);
}

}  // namespace wem
