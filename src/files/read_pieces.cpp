#include "files/read_pieces.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "state/text.h"

namespace zu {

void LoadedBytes::take(const uint8_t* p, int32_t n) {
  if (endMark) {
    if (!dataAfterMark) dataAfterMark = std::find_if(p, p + n, [](uint8_t b) { return b != kEndMark; }) != p + n;
    return;
  }
#if defined(__SSE2__)
  // Sixteen bytes at a time up to the first 0x1A (or CR, while the form is
  // not known yet), counting the LFs: one pass over each piece while it is
  // fresh in the cache. The rest goes the general way below.
  {
    const __m128i mark = _mm_set1_epi8(static_cast<char>(kEndMark));
    const __m128i crs = _mm_set1_epi8(static_cast<char>(kCR));
    const __m128i lfBytes = _mm_set1_epi8(static_cast<char>(kLF));
    const __m128i crWatch = crLf ? _mm_setzero_si128() : _mm_set1_epi8(-1);
    int32_t i = 0;
    int32_t counted = 0;
    bool stopped = false;
    while (!stopped && i + 16 <= n) {
      // Up to 255 blocks counted in byte lanes (an LF compares as -1), then
      // summed, with no population-count instruction needed.
      __m128i lanes = _mm_setzero_si128();
      for (int blocks = 0; blocks < 255 && i + 16 <= n; ++blocks, i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, mark), _mm_and_si128(_mm_cmpeq_epi8(v, crs), crWatch));
        if (_mm_movemask_epi8(special) != 0) {
          stopped = true;
          break;
        }
        lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lfBytes));
      }
      const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
      counted += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    if (i > 0) {
      lastWasCr = crLf && p[i - 1] == kCR;  // no CR among them while the form is open
      lfs += counted;
      kept += i;
      p += i;
      n -= i;
    }
  }
#endif
  const auto* mark = static_cast<const uint8_t*>(std::memchr(p, kEndMark, static_cast<size_t>(n)));
  const auto m = static_cast<int32_t>(mark != nullptr ? mark - p : n);
  if (!crLf && m > 0) {
    // CRs are rare in a Unix file, and a DOS file shows its pair at once.
    crLf = lastWasCr && p[0] == kLF;
    const uint8_t* const end = p + m;
    for (const uint8_t* cr = p; !crLf && cr < end; ++cr) {
      cr = static_cast<const uint8_t*>(std::memchr(cr, kCR, static_cast<size_t>(end - cr)));
      if (cr == nullptr) break;
      crLf = cr + 1 < end && cr[1] == kLF;
    }
  }
  if (m > 0) lastWasCr = p[m - 1] == kCR;
  int32_t n10 = 0;
  for (int32_t i = 0; i < m; ++i) n10 += p[i] == kLF;  // branch-free, so it vectorises
  lfs += n10;
  kept += m;
  if (mark != nullptr) {
    endMark = true;
    take(mark + 1, n - m - 1);
  }
}

void expandLineEndsForward(uint8_t* to, const uint8_t* from, int32_t kept) {
  const uint8_t* r = from;
  const uint8_t* const end = from + kept;
  uint8_t* w = to;
#if defined(__SSE2__)
  // Sixteen bytes at a time while the store position is well below the read
  // position: a block without an LF is one store; one with LFs is stored in
  // pieces of sixteen whose spare bytes the next pieces overwrite. A block
  // moves the store position up by at most 32 bytes, so with 64 to spare no
  // store reaches a byte still to be read.
  const __m128i lfBytes = _mm_set1_epi8(static_cast<char>(kLF));
  while (end - r >= 32 && r - w >= 64) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lfBytes)));
    if (mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
      w += 16;
      r += 16;
      continue;
    }
    int start = 0;  // the block's bytes [start, 16) still to be stored
    while (mask != 0) {
      const int lf = __builtin_ctz(mask);
      const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + start));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w), piece);
      w += lf - start;
      *w++ = kCR;
      *w++ = kLF;
      start = lf + 1;
      mask &= mask - 1;
    }
    const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + start));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), rest);
    w += 16 - start;
    r += 16;
  }
#endif
  copyAddingCarriageReturns(w, r, end);
}

uint8_t* copyAddingCarriageReturns(uint8_t* to, const uint8_t* from, const uint8_t* end) {
  while (from < end) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(from, kLF, static_cast<size_t>(end - from)));
    const uint8_t* const stop = lf != nullptr ? lf : end;
    std::memmove(to, from, static_cast<size_t>(stop - from));
    to += stop - from;
    from = stop;
    if (lf == nullptr) break;
    *to++ = kCR;
    *to++ = kLF;
    ++from;
  }
  return to;
}

}  // namespace zu
