// Counted memory: every record and text of a run comes from getmem, which counts bytes and
// blocks and ends the run when the heap is exhausted. Blocks are chained to the run so that the
// entry point can give back whatever a run still holds when it ends, fatal or not. Small blocks
// given back wait for reuse by size. Tokens come from chunks of the environments' token pools:
// a chunk is a block outside the counters, aligned to its size so that a token finds its chunk
// from its address, and each token cut from it is counted (and traced) as the block of its own
// it stands for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/core.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace wem {
namespace {

// Header in front of every block: the chain of the run's blocks, the block's rounded size and,
// while it waits for reuse, the next waiting block of its size. Thirty-two bytes, so the block
// itself keeps the heap's alignment.
struct BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  BlockHeader* spare;
  size_t size;
};
static_assert(sizeof(BlockHeader) == 32);

constexpr size_t kSpareSizes = sizeof(MemoryCount::spare) / sizeof(MemoryCount::spare[0]);

BlockHeader*& chain(Run& r) {
  return reinterpret_cast<BlockHeader*&>(r.mem.chain);
}

// The list of waiting blocks of a rounded size, or none when blocks of that size are not kept.
BlockHeader** sparelist(Run& r, size_t rounded) {
  size_t slot = rounded / 16 - 1;  // wraps round for 0, which is not kept either
  if (slot >= kSpareSizes) return nullptr;
  return reinterpret_cast<BlockHeader**>(&r.mem.spare[slot]);
}

// A waiting block of the rounded size, or none. Waiting blocks stay on the run's chain, so the
// end of the run gives them back with the others.
BlockHeader* reuse(Run& r, size_t rounded) {
  BlockHeader** list = sparelist(r, rounded);
  if (list == nullptr || *list == nullptr) return nullptr;
  BlockHeader* h = *list;
  *list = h->spare;
  ASAN_UNPOISON_MEMORY_REGION(h + 1, rounded);
  return h;
}

// A new block from the heap: the slow path, kept apart so that reuse stays short.
[[gnu::noinline]] BlockHeader* fresh(Run& r, size_t size, size_t rounded) {
  bool fits = rounded >= size && rounded <= SIZE_MAX - sizeof(BlockHeader);
  void* raw = fits ? std::malloc(sizeof(BlockHeader) + rounded) : nullptr;
  if (raw == nullptr) {
    diagf(r, "total %ld bytes allocated.\n", static_cast<long>(r.mem.total));
    fatal(r, "no more memory.", 1);
  }
  auto* h = static_cast<BlockHeader*>(raw);
  h->prev = nullptr;
  h->next = chain(r);
  if (h->next) h->next->prev = h;
  chain(r) = h;
  h->size = rounded;
  return h;
}

// Takes a block off the run's chain and gives it back to the heap.
void release(Run& r, BlockHeader* h) {
  if (h->prev)
    h->prev->next = h->next;
  else
    chain(r) = h->next;
  if (h->next) h->next->prev = h->prev;
  std::free(h);
}

}  // namespace

void* getmem(Run& r, size_t size) {
  size_t rounded = (size + 15) & ~size_t{15};  // 0 when the size is too large to round
  BlockHeader* h = rounded < size ? nullptr : reuse(r, rounded);
  if (h == nullptr) h = fresh(r, size, rounded);
  countmem(r, size);
  return h + 1;
}

void freemem(Run& r, void* block) {
  if (block == nullptr) return;
  BlockHeader* h = static_cast<BlockHeader*>(block) - 1;
  r.mem.blocks = wrapsub(r.mem.blocks, 1);
  if (BlockHeader** list = sparelist(r, h->size)) {
    h->spare = *list;
    *list = h;
    ASAN_POISON_MEMORY_REGION(block, h->size);
    return;
  }
  release(r, h);
}

[[gnu::noinline]] void tracemem(Run& r, size_t size) {
  diagf(r, "%d bytes allocated. %d times.\n", static_cast<int>(size), r.mem.blocks);
}

void* getchunk(Run& r, size_t size) {
  std::vector<void*>& spare = r.mem.sparechunks;
  void* block = nullptr;
  if (!spare.empty() && size == r.mem.chunksize) {
    block = spare.back();
    spare.pop_back();
  } else {
    block = std::aligned_alloc(size, size);
    if (block == nullptr) {
      diagf(r, "total %ld bytes allocated.\n", static_cast<long>(r.mem.total));
      fatal(r, "no more memory.", 1);
    }
  }
  r.mem.chunksize = size;
  r.mem.chunks.push_back(block);
  return block;
}

// A chunk given back waits for reuse, so that a long paragraph, which takes and gives back
// chunks all along, costs no heap calls and leaves no holes in the heap. A run holds a few
// chunks at a time, so a search finds the one going.
void freechunk(Run& r, void* block) {
  std::vector<void*>& chunks = r.mem.chunks;
  for (void*& c : chunks) {
    if (c != block) continue;
    c = chunks.back();
    chunks.pop_back();
    break;
  }
  r.mem.sparechunks.push_back(block);
}

void freeallmem(Run& r) {
  for (BlockHeader* h = chain(r); h != nullptr;) {
    BlockHeader* next = h->next;
    ASAN_UNPOISON_MEMORY_REGION(h + 1, h->size);
    std::free(h);
    h = next;
  }
  chain(r) = nullptr;
  for (void*& list : r.mem.spare) list = nullptr;
  for (void* c : r.mem.chunks) std::free(c);
  for (void* c : r.mem.sparechunks) std::free(c);
  r.mem.chunks.clear();
  r.mem.sparechunks.clear();
}

Run::~Run() {
  freeallmem(*this);
}

char* savestrn(Run& r, const char* text, size_t len) {
  char* s = static_cast<char*>(getmem(r, len + 1));
  std::memcpy(s, text, len);
  s[len] = '\0';
  return s;
}

char* savestr(Run& r, const char* text) {
  return savestrn(r, text, std::strlen(text));
}

}  // namespace wem
