// Fuzz target: runs the formatter in-process on an arbitrary document. The first two bytes of
// the input choose the options (fill or no-fill, -t, -p with PostScript or PDF output code, -d,
// page ranges, output that cannot be written, UTF-8 input, standard input or a file); the rest
// is the document, read from a file or as standard input.
// A document may loop for as long as it asks to (.wl 1): such a run is interrupted after a
// budget of time, as an operator would do, and must then end with "user abort.".
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "driver/entry.h"

namespace {

// Wall time a document may take before the run is interrupted.
constexpr auto kBudget = std::chrono::milliseconds(300);

// One thread for the whole fuzz process: while a run is armed and past its deadline, it sends
// the console interrupt every few milliseconds until the run has ended.
class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) { thread_.detach(); }

  void arm() {
    std::lock_guard<std::mutex> lock(m_);
    deadline_ = std::chrono::steady_clock::now() + kBudget;
    armed_ = true;
    cv_.notify_all();
  }

  void disarm() {
    std::lock_guard<std::mutex> lock(m_);
    armed_ = false;
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      if (!armed_) {
        cv_.wait(lock);
        continue;
      }
      if (std::chrono::steady_clock::now() < deadline_) {
        cv_.wait_until(lock, deadline_);
        continue;
      }
      std::raise(SIGINT);
      cv_.wait_for(lock, std::chrono::milliseconds(5));
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  bool armed_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

// Outside a run an interrupt does nothing: the run restores this handler when it ends, and a
// late interrupt from the watchdog must not end the fuzzer.
extern "C" void ignoreinterrupt(int) {}

std::string workdir() {
  static const std::string dir = "/tmp/wemfuzz." + std::to_string(getpid());
  return dir;
}

std::string docname() {
  return workdir() + "/doc.txt";
}

// Whether a work file of a run is still in the work directory.
bool leftwork() {
  for (const auto& entry : std::filesystem::directory_iterator(workdir())) {
    if (entry.path().filename().string().starts_with("wemwork.")) return true;
  }
  return false;
}

std::vector<std::string> options(uint8_t a, uint8_t b) {
  std::vector<std::string> args{"wem", "-wk", workdir()};
  if (a & 0x01) args.push_back("-t");
  if (a & 0x02) args.push_back("-nf");
  if (a & 0x04) args.push_back("-nj");
  if (a & 0x08) args.push_back("-p");
  int outcode = (a & 0x10 ? 4 : 0) | (a & 0x20 ? 8 : 0) | (b & 0x01 ? 1 : 0) | (b & 0x02 ? 2 : 0);
  if (outcode != 0) args.insert(args.end(), {"-x", ".ex outcode=" + std::to_string(outcode)});
  // Debug traces are costly: they are asked for less often.
  if ((a & 0x40) && (b & 0x80)) args.push_back("-d");
  if ((a & 0x40) && !(b & 0x80)) args.push_back("-u");
  if (a & 0x80) args.insert(args.end(), {"-ll", "20", "-pl", "14"});
  if (b & 0x04) args.insert(args.end(), {"-x", ".ex printer=3"});
  if (b & 0x08) args.insert(args.end(), {"-b", "2"});
  if (b & 0x10) args.insert(args.end(), {"-e", "1"});
  if (b & 0x20) args.insert(args.end(), {"-o", "/dev/full"});
  if (b & 0x40) args.push_back("-ju");
  // The document is standard input for -d and for byte 2's bit 0x80, else a file (read ahead
  // in blocks without -u).
  args.push_back(b & 0x80 ? "-" : docname());
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: its thread outlives every input and waits on it until the process exits.
  static Watchdog& watchdog = *new Watchdog;
  if (size < 2) return 0;
  std::filesystem::create_directories(workdir());
  std::vector<std::string> args = options(data[0], data[1]);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::FILE* doc = std::fopen(docname().c_str(), "wb");
  if (doc == nullptr || std::fwrite(data + 2, 1, size - 2, doc) != size - 2) std::abort();
  std::fclose(doc);
  std::FILE* in = size > 2 ? fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "r")
                           : std::fopen("/dev/null", "r");
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* err = std::fopen("/dev/null", "w");
  if (in == nullptr || out == nullptr || err == nullptr) std::abort();
  std::signal(SIGINT, ignoreinterrupt);
  watchdog.arm();
  int status = wem::run(static_cast<int>(argv.size() - 1), argv.data(), in, out, err);
  watchdog.disarm();
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  if (status != 0 && status != 1) std::abort();
  // Every end of a run removes its work files, save with -d, which keeps them.
  bool debug = (data[0] & 0x40) && (data[1] & 0x80);
  if (!debug && leftwork()) std::abort();
  std::filesystem::remove_all(workdir());
  return 0;
}
