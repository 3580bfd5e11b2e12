// A validator's pair of checks, as pluginval makes them one after the other: automation (random values set through
// the host's parameter objects between 32-sample blocks, the program among them), then state restoration (save; for
// each parameter: set it to a random value, restore the saved state, read it back). Run from a worker thread, with
// the state calls made on the host's message thread, as the validator runs them. Every parameter must read back the
// value the saved state holds, every time.
//
// The host's own view straight after the automation is not checked: JUCE's host reads every value back from the
// controller when the plug-in tells it that values changed (after a program load), without first handing over the
// values its worker has set and not yet passed on, so a view read back while the worker automates can be older than
// what the worker set.

#include "host/HostStateSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace sylvane::test;

namespace
{
/** Runs f on the host's message thread and waits for it, pumping that thread's loop when it is the caller's. */
void onMessageThread (std::function<void()> f)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] { f(); done.signal(); });
    done.wait();
}

juce::Array<juce::AudioProcessorParameter*> nonBypassParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> parameters;

    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            parameters.add (parameter);

    return parameters;
}
} // namespace

TEST (HostState, AutomationThenARestoreReadsBackEveryParameterTwentyTimesOver)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    juce::StringArray failures;
    std::atomic<bool> finished { false };

    std::thread validator ([&]
    {
        juce::Random random (12);

        for (int repeat = 0; repeat < 20; ++repeat)
        {
            onMessageThread ([&] { plugin->releaseResources(); plugin->prepareToPlay (44100.0, 512); });

            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            const auto parameters = nonBypassParameters (*plugin);

            for (int done = 0; done < buffer.getNumSamples(); done += 32)
            {
                for (int i = 0; i < juce::jmin (10, parameters.size()); ++i)
                    parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());

                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, done, 32);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 32; ++i)
                        block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

                plugin->processBlock (block, midi);
            }

            juce::MemoryBlock saved;
            onMessageThread ([&] { plugin->getStateInformation (saved); });

            // What the saved state holds, as a host reads it from a new instance given that state.
            std::vector<float> asSaved;
            onMessageThread ([&]
            {
                auto other = createPlugin();
                other->setStateInformation (saved.getData(), (int) saved.getSize());

                for (auto* parameter : nonBypassParameters (*other))
                    asSaved.push_back (parameter->getValue());
            });

            for (int i = 0; i < parameters.size(); ++i)
            {
                auto* parameter = parameters.getUnchecked (i);
                parameter->setValue (random.nextFloat());
                onMessageThread ([&] { plugin->setStateInformation (saved.getData(), (int) saved.getSize()); });

                if (std::abs (parameter->getValue() - asSaved[(size_t) i]) > 0.1f)
                    failures.add ("repeat " + juce::String (repeat) + ": " + parameter->getName (64) + " reads "
                                  + juce::String (parameter->getValue()) + " where the saved state holds "
                                  + juce::String (asSaved[(size_t) i]));
            }
        }

        finished = true;
    });

    while (! finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    validator.join();
    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());
}
