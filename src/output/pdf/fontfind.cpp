// Finding the font files: the user's choice, fontconfig, Debian's paths.
#include "output/pdf/fontfind.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/core.h"

namespace wem::pdf {
namespace {

// The search for one role's font: the variable, then the pattern, then the two paths, with the
// package and the description used only in the fatal message.
struct Wanted {
  const char* variable;  // environment variable naming the font
  const char* pattern;   // fontconfig pattern
  const char* family;
  bool bold;
  const char* paths[2];  // Debian's places for it
  const char* package;
  const char* what;
};

// Indexed by Role, so the order must follow kMono, kMonoBold, kMincho, kGothic. kGothic has bold
// false because Gothic is its own family: only its family name is checked.
const Wanted kWanted[kRoles] = {
    {"WEM_MONO",
     "Liberation Mono:regular",
     "Liberation Mono",
     false,
     {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"},
     "fonts-liberation2",
     "single-byte text"},
    {"WEM_MONO_BOLD",
     "Liberation Mono:bold",
     "Liberation Mono",
     true,
     {"/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
      "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf"},
     "fonts-liberation2",
     "bold single-byte text"},
    {"WEM_MINCHO",
     "IPAMincho",
     "IPAMincho",
     false,
     {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
      "/usr/share/fonts/truetype/fonts-japanese-mincho.ttf"},
     "fonts-ipafont-mincho",
     "Japanese text"},
    {"WEM_GOTHIC",
     "IPAGothic",
     "IPAGothic",
     false,
     {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"},
     "fonts-ipafont-gothic",
     "bold Japanese text"},
};

bool readable(const std::string& path) {
  // An empty path counts as unreadable, so a failed match falls through to the next source.
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

// The file fontconfig gives for a pattern, when the font it gives is of the family asked for
// (fontconfig always gives some font) and, for a bold font, bold.
std::string match(const char* pattern, bool bold) {
  std::string found;
  // Each call starts fontconfig and ends it again at FcFini, so no fontconfig state lasts from one
  // call to the next.
  if (!FcInit()) return found;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (pat == nullptr) {
    FcFini();
    return found;
  }
  FcChar8* family = nullptr;
  // The family is read before substitution, since FcConfigSubstitute and FcDefaultSubstitute add
  // more families to the pattern.
  std::string want;
  if (FcPatternGetString(pat, FC_FAMILY, 0, &family) == FcResultMatch)
    want = reinterpret_cast<const char*>(family);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, pat, &result);
  if (m != nullptr) {
    // A pattern with no family accepts whatever font fontconfig matches.
    bool same = want.empty();
    // A matched font may list several family names, and any one of them, compared without case,
    // makes it the family asked for.
    for (int i = 0; !same && FcPatternGetString(m, FC_FAMILY, i, &family) == FcResultMatch; i++)
      same = strcasecmp(reinterpret_cast<const char*>(family), want.c_str()) == 0;
    int weight = 0;
    // A bold role also needs a weight of at least FC_WEIGHT_BOLD. A match with no weight is
    // rejected, so a regular face standing in for the bold one falls through to the paths.
    if (bold &&
        (FcPatternGetInteger(m, FC_WEIGHT, 0, &weight) != FcResultMatch || weight < FC_WEIGHT_BOLD))
      same = false;
    FcChar8* file = nullptr;
    if (same && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch)
      found = reinterpret_cast<const char*>(file);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  FcFini();  // fontconfig's configuration is given back: the run keeps nothing of it
  return found;
}

}  // namespace

std::string findfont(Run& r, Role role) {
  const Wanted& w = kWanted[role];
  if (const char* named = std::getenv(w.variable); named != nullptr && *named != '\0') {
    // A value containing a slash is taken as a file path as it stands; any other value is a
    // fontconfig pattern. It is matched with no weight check, even for the bold roles.
    std::string file = std::strchr(named, '/') ? std::string(named) : match(named, false);
    if (readable(file)) return file;
    // A font the user named but that cannot be read ends the run; the default pattern and paths
    // are not tried.
    fatalf(r, "", 1, "no font %s for %s (named by %s).\n", named, w.what, w.variable);
  }
  std::string file = match(w.pattern, w.bold);
  if (readable(file)) return file;
  // The liberation2 path is tried before the older liberation one.
  for (const char* path : w.paths)
    if (readable(path)) return path;
  fatalf(r, "", 1, "no font for %s (%s): install the package %s, or name a font file with %s.\n",
         w.what, w.family, w.package, w.variable);
}

}  // namespace wem::pdf
