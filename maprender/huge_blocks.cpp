// maprender's large blocks on huge pages where Linux offers them: on a virtual machine, faulting in the
// whole-map picture 4 KiB at a time took longer than drawing and encoding it.
#include <cstdlib>
#include <new>

// Under AddressSanitizer the program keeps the usual operators, which the sanitizer checks.
#if defined(__SANITIZE_ADDRESS__)
#define CPCTILES_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CPCTILES_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__linux__) && !defined(CPCTILES_ADDRESS_SANITIZER)
#include <sys/mman.h>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

// Memory for size bytes: a block of two huge pages or more starts on a huge page and asks for them;
// the system gives them when it can and plain pages otherwise.
void* allocate(std::size_t size) {
    if (size < 2 * hugePage) {
        return std::malloc(size == 0 ? 1 : size);
    }
    void* block = nullptr;
    if (posix_memalign(&block, hugePage, size) != 0) {
        return nullptr;
    }
    madvise(block, size & ~(hugePage - 1), MADV_HUGEPAGE);
    return block;
}

} // namespace

void* operator new(std::size_t size) {
    void* block = allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept {
    std::free(block);
}

#endif
