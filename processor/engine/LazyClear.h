#pragma once

#include <algorithm>
#include <cstdint>

//==============================================================================
/**
    The zeroing of a power-of-two ring (a delay ring or a diffuser line) behind
    the parts' beginReset() and a diffuser stage coming back into use: spread
    over the callbacks after it (their continueReset()) instead of done all at
    once, so that no callback does work out of proportion to its block.

    Positions are counted as offsets from the write position at the moment of
    the clear (start): the ring writes offsets 0, 1, 2, ... from then on. Offsets
    below `written` hold sound written since the clear; offsets from `limit` up
    are zero again; the offsets in between still hold what was there before the
    clear and must read as zero. Every reader zeroes such a position just before
    it reads it, and each callback zeroes a share of the rest from the far end,
    so the clear ends after a fixed time whatever is read. A position is never
    zeroed once it has been written after the clear, so every read returns
    exactly what a one-shot clear would have left there.
*/
struct LazyClear
{
    /** True when position (an index into the ring) still holds sound from before the clear. */
    [[nodiscard]] static bool isStale (int32_t position, int32_t start, int32_t written, int32_t limit, int32_t mask) noexcept
    {
        const auto offset = (position - start) & mask;
        return offset >= written && offset < limit;
    }

    /** Zeroes up to budget stale positions, the farthest from the write position
        first, through zeroRange (firstPosition, count) calls that never wrap
        around the end of the ring. Returns the new limit: 0 once nothing stale is left.
    */
    template <typename ZeroRange>
    [[nodiscard]] static int32_t zeroFromTheFarEnd (int32_t start, int32_t written, int32_t limit, int32_t mask,
                                                    int64_t budget, ZeroRange&& zeroRange) noexcept
    {
        if (limit <= written)
            return 0;

        const auto count = static_cast<int32_t> (std::min<int64_t> (budget, limit - written));
        const auto first = limit - count;
        auto position = (start + first) & mask;

        for (auto left = count; left > 0;)
        {
            const auto run = std::min (left, mask + 1 - position);
            zeroRange (position, run);
            position = (position + run) & mask;
            left -= run;
        }

        return first <= written ? 0 : first;
    }

    /** Positions per sample that a ring of this many positions clears in the
        background, so that its clear ends within spanSamples. */
    [[nodiscard]] static int32_t ratePerSample (int32_t positions, int32_t spanSamples) noexcept
    {
        const auto span = std::max (spanSamples, 1);
        return std::max<int32_t> (1, (positions + span - 1) / span);
    }

    /** A clear ends within this many seconds of background work. */
    static constexpr double spanSeconds = 0.1;
};
