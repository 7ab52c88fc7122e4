// tvrtool on Linux: large blocks (a whole list file, its field table, the
// bytes of a list being written) come from their own mappings with
// transparent huge pages allowed, which spares most of the page faults of
// filling them.
// Sanitizer builds keep their own checking allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIX_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIX_OWN_ALLOCATOR 1
#endif

#if defined(__linux__) && !defined(TAVRIX_OWN_ALLOCATOR)

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHeader = 16;       // keeps the usual alignment
constexpr std::size_t kLarge = 4u << 20;  // blocks of 4 MiB and more
constexpr std::size_t kMappedMark = ~std::size_t{0};

void* Allocate(std::size_t n) noexcept {
  if (n >= kLarge && n < (std::size_t{1} << 46)) {
    const std::size_t total = n + kHeader;
    void* p = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    ::madvise(p, total, MADV_HUGEPAGE);
    static_cast<std::size_t*>(p)[0] = kMappedMark;
    static_cast<std::size_t*>(p)[1] = total;
    return static_cast<char*>(p) + kHeader;
  }
  void* p = std::malloc(n + kHeader);
  if (!p) return nullptr;
  static_cast<std::size_t*>(p)[0] = 0;
  return static_cast<char*>(p) + kHeader;
}

void Release(void* q) noexcept {
  if (!q) return;
  std::size_t* h = reinterpret_cast<std::size_t*>(static_cast<char*>(q) - kHeader);
  if (h[0] == kMappedMark)
    ::munmap(h, h[1]);
  else
    std::free(h);
}

void* AllocateOrThrow(std::size_t n) {
  for (;;) {
    if (void* p = Allocate(n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

#endif  // __linux__
