// Counted memory: the debug trace of every block with the count of blocks held, the bytes asked
// for in all that the last word reports, the reuse of given-back blocks, and sizes that cannot
// be had, which end the run instead of handing out a block too small.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/core.h"
#include "testio.h"

namespace {

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { r_.io.diag = std::tmpfile(); }
  void TearDown() override {
    wem::freeallmem(r_);
    std::fclose(r_.io.diag);
  }

  std::string diag() { return wemtest::readall(r_.io.diag); }

  wem::Run r_;
};

// The trace gives each size asked for and the blocks held before it; the message of a size
// that cannot be had gives the bytes asked for in all, which never goes down.
TEST_F(Memory, TraceAndLastWordCountBlocksHeldAndBytesAsked) {
  r_.settings.debug = true;
  void* a = wem::getmem(r_, 1);
  void* b = wem::getmem(r_, 16);
  void* c = wem::getmem(r_, 17);
  std::memset(c, 'x', 32);  // a block of 17 bytes has room for 32
  wem::freemem(r_, b);
  wem::freemem(r_, a);
  // A given-back block of the same rounded size is handed out again.
  EXPECT_EQ(a, wem::getmem(r_, 9));
  EXPECT_EQ(b, wem::getmem(r_, 12));
  EXPECT_THROW(wem::getmem(r_, SIZE_MAX), wem::FatalExit);
  std::string d = diag();
  EXPECT_EQ(0u, d.find("1 bytes allocated. 0 times.\n16 bytes allocated. 1 times.\n"
                       "17 bytes allocated. 2 times.\n9 bytes allocated. 1 times.\n"
                       "12 bytes allocated. 2 times.\ntotal 55 bytes allocated.\n"))
      << d;
}

TEST_F(Memory, DebugTraceShowsTheSizeAndTheBlocksBefore) {
  r_.settings.debug = true;
  wem::getmem(r_, 5);
  wem::getmem(r_, 300);
  EXPECT_EQ("5 bytes allocated. 0 times.\n300 bytes allocated. 1 times.\n", diag());
}

TEST_F(Memory, SizesThatCannotBeHadEndTheRun) {
  // One cannot be rounded up; the other can, but leaves no room for the block's header.
  for (size_t size : {SIZE_MAX, SIZE_MAX - 20}) {
    SCOPED_TRACE(size);
    size_t before = diag().size();
    EXPECT_THROW(wem::getmem(r_, size), wem::FatalExit);
    std::string d = diag().substr(before);
    EXPECT_EQ(0u, d.find("total 0 bytes allocated.\n")) << d;
    EXPECT_NE(std::string::npos, d.find("<no more memory.>\n")) << d;
  }
}

}  // namespace
