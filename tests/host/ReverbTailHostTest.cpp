#include "host/HostStateSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sylvane::test;

namespace
{
struct Window
{
    double left = 0.0, right = 0.0, difference = 0.0;
    bool finite = true;
};
} // namespace

TEST_F (HostedInstance, APresetRingsOnInAFiniteDecayingStereoTail)
{
    // "Reasonable Reverb": a plain room, a couple of seconds long.
    int program = -1;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName (i) == "Reasonable Reverb")
            program = i;
    ASSERT_GE (program, 0);

    auto* mix = findParameter (*plugin, "Mix");
    ASSERT_NE (mix, nullptr);
    plugin->setCurrentProgram (program);
    ASSERT_TRUE (waitForPreset (*plugin, "Reasonable Reverb"));

    mix->setValueNotifyingHost (1.0f); // the tail alone
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (11);
    std::vector<Window> windows; // 0.25 s each

    constexpr int blocksPerWindow = 48000 / 4 / 512;

    for (int block = 0; block < blocksPerWindow * 24; ++block)
    {
        // A quarter of a second of noise, left louder than right, then silence.
        for (int i = 0; i < 512; ++i)
        {
            const auto noise = block < blocksPerWindow ? random.nextFloat() - 0.5f : 0.0f;
            buffer.setSample (0, i, noise);
            buffer.setSample (1, i, 0.5f * noise);
        }

        plugin->processBlock (buffer, midi);

        if (block % blocksPerWindow == 0)
            windows.emplace_back();

        auto& w = windows.back();
        for (int i = 0; i < 512; ++i)
        {
            const auto l = static_cast<double> (buffer.getSample (0, i));
            const auto r = static_cast<double> (buffer.getSample (1, i));
            w.finite = w.finite && std::isfinite (l) && std::isfinite (r);
            w.left += l * l;
            w.right += r * r;
            w.difference += (l - r) * (l - r);
        }
    }

    for (size_t i = 0; i < windows.size(); ++i)
        ASSERT_TRUE (windows[i].finite) << i;

    // After the burst the tail is there on both sides, differs between them, and dies away.
    const auto& early = windows[2];
    const auto& late = windows.back();
    EXPECT_GT (early.left, 1.0);
    EXPECT_GT (early.right, 0.1);
    EXPECT_GT (early.difference, 0.01 * early.left) << "a stereo tail, not two copies";
    EXPECT_LT (late.left + late.right, 1.0e-3 * (early.left + early.right)) << "decays within six seconds";

    // Second by second after the burst, the energy keeps falling (loop echoes may bump single quarters).
    std::vector<double> seconds;
    for (size_t i = 1; i + 4 <= windows.size(); i += 4)
    {
        double sum = 0.0;
        for (size_t k = i; k < i + 4; ++k)
            sum += windows[k].left + windows[k].right;
        seconds.push_back (sum);
    }

    for (size_t i = 1; i < seconds.size(); ++i)
        EXPECT_LT (seconds[i], seconds[i - 1]) << "second " << i;
}
