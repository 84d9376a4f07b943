// Counted memory: every record and text of a run comes from getmem, which counts bytes and
// blocks and ends the run when the heap is exhausted. Blocks are chained to the run so that the
// entry point can give back whatever a run still holds when it ends, fatal or not.
#include <cstdlib>
#include <cstring>
#include <new>

#include "driver/driver.h"

namespace wem {
namespace {

// Header in front of every block: the chain of the run's live blocks. Sixteen bytes, so the
// block itself keeps the heap's alignment.
struct BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader*& chain(Run& r) { return reinterpret_cast<BlockHeader*&>(r.mem.chain); }

}  // namespace

void* getmem(Run& r, size_t size) {
  size_t rounded = size % 16 == 0 ? size : size + (16 - size % 16);
  void* raw = rounded < size ? nullptr : std::malloc(sizeof(BlockHeader) + rounded);
  if (raw == nullptr) {
    diagf(r, "total %ld bytes allocated.\n", static_cast<long>(r.mem.total));
    fatal(r, "no more memory.", 1);
  }
  if (r.settings.debug) diagf(r, "%d bytes allocated. %d times.\n", static_cast<int>(size), r.mem.blocks);
  r.mem.total = wrapadd(r.mem.total, static_cast<int32_t>(static_cast<uint32_t>(size)));
  r.mem.blocks = wrapadd(r.mem.blocks, 1);
  auto* h = static_cast<BlockHeader*>(raw);
  h->prev = nullptr;
  h->next = chain(r);
  if (h->next) h->next->prev = h;
  chain(r) = h;
  return h + 1;
}

void freemem(Run& r, void* block) {
  if (block == nullptr) return;
  BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
  if (h->prev) h->prev->next = h->next; else chain(r) = h->next;
  if (h->next) h->next->prev = h->prev;
  std::free(h);
  r.mem.blocks = wrapsub(r.mem.blocks, 1);
}

void freeallmem(Run& r) {
  for (BlockHeader* h = chain(r); h != nullptr;) {
    BlockHeader* next = h->next;
    std::free(h);
    h = next;
  }
  chain(r) = nullptr;
}

char* savestrn(Run& r, const char* text, size_t len) {
  char* s = static_cast<char*>(getmem(r, len + 1));
  std::memcpy(s, text, len);
  s[len] = '\0';
  return s;
}

char* savestr(Run& r, const char* text) { return savestrn(r, text, std::strlen(text)); }

}  // namespace wem
