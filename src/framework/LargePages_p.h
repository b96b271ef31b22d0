#pragma once
// Large buffers (a whole file's bytes, its decoded text) are first touched
// page by page as they are filled: thousands of page faults, tens of
// microseconds each on a busy virtual machine. Asked before the first touch,
// the system backs them with large pages where it gives them (2 MiB each).

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

// Advises the 2 MiB-aligned part of a buffer not yet touched; small buffers
// are left alone. Only advice: nothing changes if the system declines.
inline void AdviseLargePages(const void* Data, std::size_t Bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    if (Bytes < 2 * kLarge) return;
    const auto start = reinterpret_cast<std::uintptr_t>(Data);
    const std::uintptr_t from = (start + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t to = (start + Bytes) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)Data;
    (void)Bytes;
#endif
}
