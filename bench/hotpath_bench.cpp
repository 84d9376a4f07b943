// Microbenchmarks of the hot path of a plain document: the tokenizer on one text line, the line
// filler on a paragraph, and the output of finished lines, plain and with attribute passes.
// Each runs in a run state of its own with one environment, in tx mode (no pages), and reports
// the bytes it handled per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "buffers/buffers.h"
#include "core/core.h"
#include "format/format.h"
#include "output/output.h"

namespace {

const char* const kLine =
    "the GNU General Public License is intended to guarantee your freedom to share and\n";

// A run with its top-level environment, writing to nowhere or to the null device.
struct Bench {
  wem::Run r;
  std::FILE* null = nullptr;

  explicit Bench(bool device) {
    wem::FormatEnv* env = wem::newenv(r, 72, 66, wem::kModeTx | wem::kModeFi | wem::kModeJu);
    r.envs.top = r.envs.cur = env;
    r.io.diag = stderr;
    if (device) {
      null = std::fopen("/dev/null", "w");
      r.io.out = wem::plainstream(null);
    }  // otherwise the output stream denotes nothing and writes are dropped
  }
  ~Bench() {
    wem::FormatEnv* env = r.envs.top;
    while (wem::Token* t = env->head) {
      env->head = t->next;
      wem::freetoken(r, t);
    }
    wem::workcleanup(r);
    wem::freeallmem(r);
    if (null) std::fclose(null);
  }
  wem::FormatEnv* env() { return r.envs.top; }
};

// Cuts one line into tokens; the tokens are released between lines.
void Tokenizer(benchmark::State& state) {
  Bench b(false);
  wem::FormatEnv* env = b.env();
  size_t len = std::strlen(kLine);
  for (auto _ : state) {
    std::memcpy(env->line, kLine, len + 1);
    wem::textline(b.r, env);
    while (wem::Token* t = env->head) {
      env->head = t->next;
      wem::freetoken(b.r, t);
    }
    env->tail = nullptr;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * len));
}
BENCHMARK(Tokenizer);

// Tokenizes a paragraph of twelve lines and sets it: measuring, justifying and assembling the
// output lines, which go nowhere.
void Filler(benchmark::State& state) {
  Bench b(false);
  wem::FormatEnv* env = b.env();
  size_t len = std::strlen(kLine);
  for (auto _ : state) {
    for (int i = 0; i < 12; i++) {
      std::memcpy(env->line, kLine, len + 1);
      wem::textline(b.r, env);
    }
    wem::wrapall(b.r, env);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 12 * len));
}
BENCHMARK(Filler);

// Writes one finished line to the null device; the argument selects a plain line or one with
// underlined and bold words, which takes the overprinting passes.
void Output(benchmark::State& state) {
  Bench b(true);
  std::string line =
      state.range(0) == 0
          ? "the  GNU  General  Public  License  is intended to guarantee your freedom\n"
          : "the \v00000001GNU\v00000000 General \v00000002Public\v00000000 License is "
            "intended to guarantee your freedom\n";
  for (auto _ : state) wem::putline(b.r, line.c_str(), b.r.io.out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(Output)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
