// A preparation that cannot get the memory for the plug-in's buffers must leave the host running: the plug-in
// stays silent, and the next preparation that gets its memory brings the reverb back.

#include "support/CountingAllocators.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using sylvane::test::ProcessorHarness;

float noise (int channel, int i) { return 0.5f * std::sin (0.031f * static_cast<float> (i * (channel + 2))); }

/** The largest magnitude in the buffer, or NaN when a sample is not finite. */
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    auto peak = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto s = buffer.getSample (c, i);

            if (! std::isfinite (s))
                return std::nanf ("");

            peak = std::max (peak, std::abs (s));
        }

    return peak;
}

/** The peak of the output over a few blocks of noise. */
float peakOverBlocks (ProcessorHarness& h, int blocks, int blockSize)
{
    auto peak = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        const auto p = peakOf (h.run (noise, blockSize));

        if (std::isnan (p))
            return p;

        peak = std::max (peak, p);
    }

    return peak;
}
} // namespace

TEST (PreparationWithoutMemory, LeavesThePluginSilentUntilAPreparationGetsItsMemory)
{
    // A preparation at a new rate and block size replaces each of the four blocks the plug-in holds (the work
    // buffer, the predelay's rings, the diffuser's lines and the loop delay's rings): each in turn finds no memory.
    for (int failing = 1; failing <= 4; ++failing)
    {
        SCOPED_TRACE ("aligned allocation " + std::to_string (failing) + " fails");
        ProcessorHarness h;
        ASSERT_GT (peakOverBlocks (h, 20, h.blockSize), 0.01f) << "the reverb plays before";

        sylvane::test::failAlignedAllocation (failing);
        h.processor.prepareToPlay (96000.0, 1024);
        sylvane::test::failAlignedAllocation (0);

        EXPECT_EQ (peakOverBlocks (h, 20, 1024), 0.0f) << "silent while its memory is missing";
        EXPECT_EQ (peakOverBlocks (h, 2, 3000), 0.0f) << "also in blocks longer than the host promised";

        h.processor.prepareToPlay (96000.0, 1024);
        EXPECT_GT (peakOverBlocks (h, 20, 1024), 0.01f) << "the next preparation brings the reverb back";
    }
}
