// The editor's cost on the message thread while audio runs and nothing moves but the meters, as a share of one
// core at one tick per 16 ms. Needs a display (Xvfb is enough): the editor is opened in a window of its own at the
// screen's top-left corner, so that it is showing and its ticks do their work. Nothing may move but the meters, so
// the pointer must rest outside the window (on Xvfb it starts at the screen's centre: use a screen of at least
// 3840 x 2160); the counter pointerOverWindow says 1 when it did not.
//
// editorTickAndPaint/<width>/<audio>: audio 1 = running (the meters move), 0 = stopped long ago (nothing moves).
// Each iteration waits 16 ms, runs one tick, then paints what the tick made dirty (the whole editor tree clipped to
// each meter whose picture changed, as the window's peer would) into an image of the window's size.
//   tickUs, paintUs  message-thread CPU time per tick for the tick and for the painting
//   coreAt16msPct    the two together as a percentage of one core
//   paintedPerTick   meters painted per tick
// editorMessageLoop/<width>/<audio>: JUCE's own blocking message loop for 3 s, with the editor's real timer, the
// tooltip bar's timer and the window's real repaints, as a host's run loop would run them; width 0 opens no editor.
//   loopCorePct      the message thread's CPU time over wall time

#include "editor/VerbAudioProcessorEditor.h"
#include "framework/ui/LevelMeterGeometry.h"
#include "processor/VerbAudioProcessor.h"
#include "support/EditorProbe.h"
#include "support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The processor reads and the editor writes the per-user settings: never in the real home folder.
const std::string temporaryHome = []
{
    auto made = sylvane::test::makeTemporaryHome ("sylvane-bench-home-");

    if (made.empty())
        throw std::runtime_error ("cannot create a temporary HOME");

    return made;
}();

constexpr double tickSeconds = 0.016;

double threadCpuSeconds()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

/** A processor with audio running on a thread of its own at the pace of real time (noise in, 512-sample blocks at
    48 kHz), and its editor open in a window at the given width.
*/
struct Rig
{
    Rig (int width, bool audioRunning)
    {
        processor.prepareToPlay (48000.0, blockSize);

        if (audioRunning)
            audio = std::thread ([this] { runAudio(); });

        if (width > 0)
        {
            editor = std::make_unique<VerbAudioProcessorEditor> (processor);
            editor->setSize (width, editor->designHeightForWidth (width));
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        // Long enough for a stopped source to have fallen silent and for the first paint to be over.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (audioRunning ? 300 : 3000);
    }

    ~Rig()
    {
        editor = nullptr;
        running = false;

        if (audio.joinable())
            audio.join();
    }

    bool pointerOverWindow() const
    {
        return editor != nullptr && editor->getScreenBounds().contains (juce::Desktop::getMousePosition());
    }

    void runAudio()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (buffer, midi);
            next += std::chrono::microseconds (blockSize * 1000000 / 48000);
            std::this_thread::sleep_until (next);
        }
    }

    static constexpr int blockSize = 512;

    VerbAudioProcessor processor;
    std::unique_ptr<VerbAudioProcessorEditor> editor;
    std::atomic<bool> running { true };
    std::thread audio;
};

/** One tick, then the painting it causes, measured on the message thread; between ticks 16 ms of audio pass. */
void editorTickAndPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    Rig rig (static_cast<int> (state.range (0)), state.range (1) != 0);
    auto& editor = *rig.editor;

    if (editor.getPeer() == nullptr || ! editor.isShowing())
    {
        state.SkipWithError ("no display: run under Xvfb");
        return;
    }

    juce::Image window (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    tovik::VerbLevelMeter* meters[] { &EditorProbe::inputMeter (editor), &EditorProbe::outputMeter (editor) };
    std::vector<tovik::levelMeterGeometry::Strip> painted[2];
    double ticking = 0.0, painting = 0.0;
    int paintedMeters = 0;

    for (auto _ : state)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (16));

        const auto start = threadCpuSeconds();
        EditorProbe::runTimerTick (editor);
        const auto ticked = threadCpuSeconds();

        for (size_t m = 0; m < 2; ++m)
        {
            // The meter repaints when its picture changed since its last paint; the window then paints the tree
            // below that area.
            auto strips = meters[m]->currentStrips();

            if (strips == painted[m])
                continue;

            juce::Graphics g (window);
            g.reduceClipRegion (editor.getLocalArea (meters[m], meters[m]->getLocalBounds()));
            editor.paintEntireComponent (g, false);
            painted[m] = std::move (strips);
            ++paintedMeters;
        }

        const auto end = threadCpuSeconds();
        ticking += ticked - start;
        painting += end - ticked;
        state.SetIterationTime (end - start);
    }

    const auto ticks = static_cast<double> (state.iterations());
    state.counters["tickUs"] = 1.0e6 * ticking / ticks;
    state.counters["paintUs"] = 1.0e6 * painting / ticks;
    state.counters["coreAt16msPct"] = 100.0 * (ticking + painting) / ticks / tickSeconds;
    state.counters["paintedPerTick"] = static_cast<double> (paintedMeters) / ticks;
    state.counters["pointerOverWindow"] = rig.pointerOverWindow() ? 1.0 : 0.0;
}

/** JUCE's own message loop running the editor for three seconds: every timer, every repaint, as a host would. */
void editorMessageLoop (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    const auto width = static_cast<int> (state.range (0));
    Rig rig (width, state.range (1) != 0);

    if (width > 0 && (rig.editor->getPeer() == nullptr || ! rig.editor->isShowing()))
    {
        state.SkipWithError ("no display: run under Xvfb");
        return;
    }

    double busy = 0.0, wall = 0.0;

    for (auto _ : state)
    {
        // The blocking loop (a quit message ends it), not the polling one tests use: it sleeps between messages
        // as a host's loop does, so what it spends is the editor's.
        juce::Timer::callAfterDelay (3000, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        const auto startWall = std::chrono::steady_clock::now();
        const auto start = threadCpuSeconds();
        juce::MessageManager::getInstance()->runDispatchLoop();
        const auto elapsed = threadCpuSeconds() - start;

        busy += elapsed;
        wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - startWall).count();
        state.SetIterationTime (elapsed);
    }

    state.counters["loopCorePct"] = 100.0 * busy / wall;
    state.counters["pointerOverWindow"] = rig.pointerOverWindow() ? 1.0 : 0.0;
}
} // namespace

BENCHMARK (editorTickAndPaint)->Args ({ 740, 1 })->Args ({ 1800, 1 })->Args ({ 740, 0 })->Args ({ 1800, 0 })
    ->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (300);
// One run each: the message manager's loop can be stopped once per instance, and each run makes its own.
BENCHMARK (editorMessageLoop)->Args ({ 0, 1 })->Args ({ 740, 1 })->Args ({ 1800, 1 })->Args ({ 740, 0 })->Args ({ 1800, 0 })->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1);
