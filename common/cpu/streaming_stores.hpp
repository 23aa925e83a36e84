#pragma once
// Bytes copied past the processor's caches, for memory that another thread
// reads next: a plain store first takes the line from wherever it is cached
// (from the other processor, the last to read it, which can cost far more
// than the store), where a streaming store writes the whole line to memory
// and takes nothing. x86-64's SSE2 has them; elsewhere the copy is plain.

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace riego {

// n bytes, a multiple of 16, copied from `from` to `to`, which is aligned
// to 16 bytes.
inline void copy_past_caches(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
    for (std::size_t i = 0; i < n; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    }
#else
    std::memcpy(to, from, n);
#endif
}

// The copies past the caches made so far seen by another thread before
// whatever this thread stores next (a lock taken, a count published): the
// processor orders them with nothing else on its own.
inline void finish_copies_past_caches() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace riego
