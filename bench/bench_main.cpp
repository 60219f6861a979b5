// The benchmark program: counts every allocation of the process (so a
// benchmark can prove that play allocates nothing), starts the game
// headless, then runs the benchmarks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/bench_game.h"

namespace {
std::atomic<long> gAllocations{0};
inline void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

// glibc lets the program replace malloc and friends; its own versions stay
// reachable under these names. Sanitizer builds bring their own allocator.
#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t n) noexcept {
  Count();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  Count();
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
}
#endif

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

long bench::Allocations() { return gAllocations.load(); }

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::StartGame();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Sound workers may still be about; skip the static destructors.
  std::_Exit(0);
}
