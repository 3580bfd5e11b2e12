#pragma once

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace sylvane::test
{

#if defined(__GLIBC__)
/** Bytes of heap in use: the arena's chunks and the blocks glibc maps on their own (large ones). */
inline double heapInUse()
{
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks) + static_cast<double> (info.hblkhd);
}
#endif

} // namespace sylvane::test
