// Pages: each is opened at its first line with the paper and margins the variables give then,
// and written out when page assembly ends it (or, for text set without pages, when its lines
// fill the page length): its content stream and its page object, whose links are kept for the
// end. The page labels follow the document's page numbers.
#include <string>

#include "lang/lang.h"
#include "output/pdf/doc.h"

namespace wem::pdf {
namespace {

// A variable's value in points, or the default when it is not set (0).
double setting(Run& r, const char* name, double fallback) {
  int32_t v = getvar(r, name);
  return v > 0 ? v : fallback;
}

}  // namespace

int pageobject(Doc& d, int32_t ordinal) {
  size_t i = static_cast<size_t>(ordinal - 1);
  if (d.pageobjects.size() <= i) d.pageobjects.resize(i + 1, 0);
  if (d.pageobjects[i] == 0) d.pageobjects[i] = d.file.reserve();
  return d.pageobjects[i];
}

void openpage(Run& r, Doc& d) {
  Geometry& g = d.geo;
  g.paperw = setting(r, "paperw", 595);
  g.paperh = setting(r, "paperh", 842);
  g.lmargin = setting(r, "lmargin", 72);
  g.pitch = setting(r, "linepitch", 12);
  int32_t pl = r.envs.top ? r.envs.top->pl : 66;
  // Unset, the top margin centres the page's lines, the first baseline three quarters of a
  // line below the top of the first.
  g.tmargin = setting(r, "tmargin", (g.paperh - g.pitch * pl) / 2 + g.pitch * 3 / 4);
  d.open = true;
  d.row = 0;
  d.text = "BT\n";
  d.paths.clear();
  d.links.clear();
  d.lastrole = kRoles;
  d.lastscale = -1;
  d.lasthidden = false;
}

void closepage(Run& r, Doc& d, int32_t number) {
  if (!d.open) openpage(r, d);
  d.text += "ET\n";
  if (!d.paths.empty()) d.text += "0.5 w\n" + d.paths;
  int32_t ordinal = d.pages + 1;
  int content = d.file.reserve();
  d.file.stream(content, "", d.text);
  std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  page += std::to_string(static_cast<long>(d.geo.paperw)) + " " +
          std::to_string(static_cast<long>(d.geo.paperh)) + "] /Resources 3 0 R /Contents " +
          std::to_string(content) + " 0 R";
  if (!d.links.empty()) {
    int annots = d.file.reserve();
    page += " /Annots " + std::to_string(annots) + " 0 R";
    d.annots.push_back({annots, d.links});
  }
  page += " >>";
  d.file.object(pageobject(d, ordinal), page);
  // A new range of labels starts at the first page and wherever a number does not follow the
  // one before; a number below 1 is a label of its own.
  if (d.pages == 0 || number != d.lastlabel + 1 || d.lastlabel < 1)
    d.labels.emplace_back(d.pages, number);
  d.lastlabel = number;
  d.pages = ordinal;
  d.open = false;
  d.text.clear();
  d.paths.clear();
  d.links.clear();
  r.dev.pdfobjno = ordinal + 1;
}

std::string pagelabels(const Doc& d) {
  std::string s = "<< /Nums [";
  for (auto [index, number] : d.labels) {
    s += "\n" + std::to_string(index);
    if (number >= 1)
      s += " << /S /D /St " + std::to_string(number) + " >>";
    else
      s += " << /P (" + std::to_string(number) + ") >>";
  }
  return s + " ] >>";
}

}  // namespace wem::pdf
