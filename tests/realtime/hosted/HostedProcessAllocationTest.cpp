// The built bundle, hosted as a DAW hosts it, must not allocate on the audio thread: neither our processBlock
// nor the code of JUCE's VST3 wrapper around it, which the bundle carries. This binary exports its allocation
// functions (support/CountingAllocators.h), so the loaded bundle's calls come here too; a call counts when it is
// made on the audio thread while the host's process call runs, from code inside the bundle's shared object.

#include "host/HostedPlugin.h"
#include "support/CountingAllocators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>

namespace
{
using sylvane::test::AllocationCall;
using sylvane::test::HostedPlugin;

thread_local bool watching = false;
std::atomic<const void*> bundleBase { nullptr };
std::atomic<int> fromBundle { 0 }, releasedInBundle { 0 }, fromElsewhere { 0 };

SYLVANE_BEFORE_SANITIZER void noteAllocation (AllocationCall call, const void* caller) noexcept
{
    if (! watching)
        return;

    const auto release = call == AllocationCall::free || call == AllocationCall::operatorDelete;

    // dladdr takes only the loader's own lock and allocates nothing.
    Dl_info info {};

    if (::dladdr (caller, &info) != 0 && info.dli_fbase == bundleBase.load())
        ++(release ? releasedInBundle : fromBundle);
    else if (! release)
        ++fromElsewhere;
}

[[maybe_unused]] const bool observing = (sylvane::test::observeAllocations (&noteAllocation), true);

/** The base address of the loaded bundle's shared object, found through its exported factory function. */
const void* loadedBundleBase()
{
    const auto library = HostedPlugin::bundle().getChildFile ("Contents/x86_64-linux/Sylvane.so").getFullPathName();
    auto* handle = ::dlopen (library.toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);

    if (handle == nullptr)
        return nullptr;

    Dl_info info {};
    auto* factory = ::dlsym (handle, "GetPluginFactory");
    const void* base = factory != nullptr && ::dladdr (factory, &info) != 0 ? info.dli_fbase : nullptr;
    ::dlclose (handle);
    return base;
}

struct Watch
{
    Watch() { watching = true; }
    ~Watch() { watching = false; }
};
} // namespace

// At every block size a host uses, with parameter changes and a program change arriving as a host sends them:
// values through the process call's parameter queue, the program through the controller on the host's message
// thread, whose load then runs on the plug-in's own message thread while audio keeps coming.
TEST (HostedRealtime, TheBundleAllocatesNothingInProcessCallsAfterTheFirst)
{
    for (const auto blockSize : { 1, 64, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        juce::String error;
        auto plugin = HostedPlugin::create (48000.0, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        bundleBase = loadedBundleBase();
        ASSERT_NE (bundleBase.load(), nullptr);

        plugin->prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto& parameters = plugin->getParameters();
        juce::Random random (blockSize);

        buffer.clear();
        plugin->processBlock (buffer, midi); // the first call may set things up

        fromBundle = 0;
        releasedInBundle = 0;
        fromElsewhere = 0;
        const int blocks = 200;

        for (int block = 0; block < blocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, 0.25f * std::sin (0.01f * static_cast<float> (block * blockSize + i + c)));

            if (block % 10 == 0)
                for (auto* parameter : parameters)
                    if (parameter->getName (64) != "Program" && parameter->getName (64) != "Bypass")
                        parameter->setValue (random.nextFloat());

            if (block == 50 || block == 150)
                plugin->setCurrentProgram (random.nextInt (plugin->getNumPrograms()));

            {
                const Watch watch;
                plugin->processBlock (buffer, midi);
            }

            // The host's message thread hands the program change to the controller meanwhile.
            if (block % 25 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        std::printf ("block size %4d, %d process calls: in the bundle %d allocations and %d releases; in the host %d "
                     "allocations\n", blockSize, blocks, fromBundle.load(), releasedInBundle.load(), fromElsewhere.load());
        EXPECT_EQ (fromBundle.load(), 0);
        EXPECT_EQ (releasedInBundle.load(), 0);

        plugin->releaseResources();
    }
}
