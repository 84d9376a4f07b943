// Headers and footers: the five lines around the body of a page, two empty lines, a three-part
// title (left part flush left, centre part centred, right part flush right) and two empty lines.
// The parts are label texts whose escapes are expanded each time a title is written.
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/core.h"
#include "format/format.h"
#include "lang/lang.h"
#include "output/output.h"

namespace wem {
namespace {

// Never more spaces than a line can hold, whatever the line length is set to.
std::string spaces(int64_t n) {
  return std::string(std::clamp<int64_t>(n, 0, kLineRoom), ' ');
}

void expand(Run& r, char* dest, const char* part) {
  if (part) {
    evallabel(r, dest, part);
  } else {
    dest[0] = '\0';
  }
}

}  // namespace

void initpage(Run& r) {
  for (char*& title : r.page.title) {
    if (title) continue;
    title = static_cast<char*>(getmem(r, kLineSize));
    title[0] = '\0';
  }
}

void pageedge(Run& r, FormatEnv* env, bool footer) {
  if (!footer) pagestart(r, env);
  int odd = footer ? kLabelFooter : kLabelHeader;
  int even = footer ? kLabelEvenFooter : kLabelEvenHeader;
  int slot = (env->pn % 2 == 0 && env->labelleft[even]) ? even : odd;
  puttitle(r, env->labelleft[slot], env->labelcentre[slot], env->labelright[slot], env);
}

// Parts too wide for the line fall back to the left part alone, or to the left and centre parts
// filling the line exactly; when even those do not fit, nothing at all is written, though the
// page still counts the five lines.
void puttitle(Run& r, const char* left, const char* centre, const char* right, FormatEnv* env) {
  initpage(r);
  char** part = r.page.title;
  expand(r, part[0], left);
  expand(r, part[1], centre);
  expand(r, part[2], right);
  int64_t wl = textwidth(part[0], 0, unitsof(r));
  int64_t wc = textwidth(part[1], 0, unitsof(r));
  int64_t wr = textwidth(part[2], 0, unitsof(r));
  int64_t ll = env->ll;
  int64_t g1 = (ll - wc) / 2 - wl;
  int64_t g2 = ll - wl - g1 - wc - wr;
  std::string line;
  if (g1 >= 0 && g2 >= 0) {
    line = part[0] + spaces(g1) + part[1] + spaces(g2) + part[2];
  } else {
    warning(r, "Header/Footer is too long.");
    if (g1 < 0 && g2 < 0 && wl <= ll) {
      line = part[0];
      if (env->mode & kModePad) line += spaces(ll - wl);
    } else if (wl + wc <= ll) {
      line = part[0] + spaces(ll - wl - wc) + part[1];
    } else {
      return;
    }
  }
  line += '\n';
  blankline(r, env);
  blankline(r, env);
  putline(r, env, line.c_str(), r.io.out);
  blankline(r, env);
  blankline(r, env);
}

void blankline(Run& r, FormatEnv* env) {
  if (env->mode & kModePad) {
    int32_t n = std::min(env->ll, kLineRoom);
    for (int32_t i = 0; i < n; i++) putline(r, env, " ", r.io.out);
  }
  putline(r, env, "\n", r.io.out);
}

}  // namespace wem
