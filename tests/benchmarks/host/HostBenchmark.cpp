// Speed through a host: the built Sylvane.vst3 loaded through JUCE's VST3
// hosting as a DAW loads it, beside Dragonfly Room (Debian's
// dragonfly-reverb-lv2) loaded through JUCE's LV2 hosting, and beside the
// engine alone in this process, so that both the ratio to a reverb users pick
// instead and the cost of everything around the engine are visible.
//
// Stereo, 48 kHz, 512-sample blocks, pink noise in; only processBlock is timed.
// The three run interleaved, a round of blocks each in turn, so that a machine
// busy with other work slows all of them alike. "x" counters are real-time
// factors (seconds of audio per second of processBlock); "ratio" is Sylvane's
// factor over Dragonfly's, over the whole run and as the median of the rounds.
// Times are the thread's CPU time, so that a machine busy with other processes
// does not count their turns; ratio_wall is the same ratio on the wall clock.

#include "processor/engine/ReverbEngine.h"
#include "support/BenchmarkEngineSettings.h"
#include "support/EngineProbe.h"
#include "support/HeapInUse.h"
#include "support/PinkNoise.h"
#include "support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>


namespace
{

#if defined(__GLIBC__)
using sylvane::test::heapInUse;
#endif
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerRound = 16;
constexpr double warmUpSeconds = 10.0;
const char* const defaultPresetName = "Animated Atmosphere";

using Clock = std::chrono::steady_clock;

//==============================================================================
/** Pink noise blocks for one player; filled outside the timed calls. */
struct NoiseSource
{
    explicit NoiseSource (uint32_t seed) : left (seed), right (seed + 1000) {}

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, left.next());
            buffer.setSample (1, i, right.next());
        }
    }

    sylvane::test::PinkNoise left, right;
};

/** Time a block took: on this thread's CPU clock, which leaves out the time
    the thread waited while other processes ran (a busy machine), and on the
    wall clock. */
struct Seconds
{
    double cpu = 0.0, wall = 0.0;
};

double threadCpuSeconds()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

/** Something that processes one block: a hosted plug-in or the engine alone. */
struct Player
{
    virtual ~Player() = default;
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;

    /** One block of new noise, with only the processing timed. */
    Seconds timedBlock()
    {
        noise.fill (buffer);
        const auto cpuStart = threadCpuSeconds();
        const auto start = Clock::now();
        process (buffer);
        const auto end = Clock::now();
        const auto cpuEnd = threadCpuSeconds();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return { cpuEnd - cpuStart, std::chrono::duration<double> (end - start).count() };
    }

    void warmUp()
    {
        for (int i = 0; i < static_cast<int> (warmUpSeconds * sampleRate) / blockSize; ++i)
            timedBlock();
    }

    NoiseSource noise { 1 };
    juce::AudioBuffer<float> buffer { 2, blockSize };
};

struct HostedPlayer : Player
{
    explicit HostedPlayer (std::unique_ptr<juce::AudioPluginInstance> p) : plugin (std::move (p))
    {
        plugin->enableAllBuses();
        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    ~HostedPlayer() override { plugin->releaseResources(); }

    void process (juce::AudioBuffer<float>& b) override { plugin->processBlock (b, midi); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
};

/** The engine alone, as its own benchmark drives it: block update, then the samples (no frame, no output stage, no meters). */
struct EnginePlayer : Player
{
    explicit EnginePlayer (const EngineSettings& s) : settings (s)
    {
        engine.prepare (sampleRate, settings);
    }

    void process (juce::AudioBuffer<float>& b) override
    {
        // As the plug-in's own callback does: without it, the smoothers' last
        // tiny steps run as denormals and time the processor's slow path.
        juce::ScopedNoDenormals noDenormals;
        engine.updateBlock (settings);
        engine.continueReset (b.getNumSamples());
        auto* left = b.getWritePointer (0);
        auto* right = b.getWritePointer (1);

        for (int i = 0; i < b.getNumSamples(); ++i)
            EngineProbe::processSample (engine, left[i], right[i], 1.0f, left[i], right[i]);
    }

    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine { tempo };
    EngineSettings settings;
};

//==============================================================================
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

std::unique_ptr<juce::AudioPluginInstance> createSylvane (juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, SYLVANE_VST3_BUNDLE);

    if (found.isEmpty())
    {
        error = juce::String ("no plug-in in ") + SYLVANE_VST3_BUNDLE;
        return nullptr;
    }

    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    return manager.createPluginInstance (*found[0], sampleRate, blockSize, error);
}

/** Dragonfly Room through JUCE's LV2 hosting, or null with the reason. */
std::unique_ptr<juce::AudioPluginInstance> createDragonflyRoom (juce::String& error)
{
    auto* format = new juce::LV2PluginFormat();
    juce::AudioPluginFormatManager manager;
    manager.addFormat (format);

    for (const auto& identifier : format->searchPathsForPlugins (format->getDefaultLocationsToSearch(), true))
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, identifier);

        for (auto* description : found)
            if (description->name.containsIgnoreCase ("Dragonfly Room"))
                return manager.createPluginInstance (*description, sampleRate, blockSize, error);
    }

    error = "Dragonfly Room is not installed (Debian package dragonfly-reverb-lv2): its timings are skipped";
    return nullptr;
}

//==============================================================================
// The plug-in's state, as a host saves it: base64 of our bytes inside the host's XML.
std::unique_ptr<juce::XmlElement> innerState (const juce::MemoryBlock& hostState, std::unique_ptr<juce::XmlElement>& outer)
{
    outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    auto* component = outer != nullptr ? outer->getChildByName ("IComponent") : nullptr;

    if (component == nullptr)
        return nullptr;

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (component->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
}

/** Every PARAM entry below an element (the preset inside the state). */
void forEachParam (juce::XmlElement& element, const std::function<void (juce::XmlElement&)>& f)
{
    for (auto* child : element.getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            f (*child);
        else
            forEachParam (*child, f);
    }
}

/** Sets plain parameter values as a host does when it restores a saved session. */
bool restoreWithValues (juce::AudioPluginInstance& plugin, const std::map<std::string, float>& values)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    std::unique_ptr<juce::XmlElement> outer;
    auto inner = innerState (saved, outer);

    if (inner == nullptr)
        return false;

    forEachParam (*inner, [&] (juce::XmlElement& param) {
        if (const auto it = values.find (param.getStringAttribute ("id").toStdString()); it != values.end())
            param.setAttribute ("value", it->second);
    });

    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*inner, bytes);
    auto* component = outer->getChildByName ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (bytes.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*outer, state);
    plugin.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpMessages (50);

    // Read back: every value must have arrived.
    juce::MemoryBlock check;
    plugin.getStateInformation (check);
    auto after = innerState (check, outer);
    bool allThere = after != nullptr;

    if (after != nullptr)
        forEachParam (*after, [&] (juce::XmlElement& param) {
            if (const auto it = values.find (param.getStringAttribute ("id").toStdString()); it != values.end())
                if (std::abs (static_cast<float> (param.getDoubleAttribute ("value")) - it->second) > 1.0e-5f * std::max (1.0f, std::abs (it->second)))
                {
                    std::fprintf (stderr, "state after restore: %s = %s, wanted %g\n", param.getStringAttribute ("id").toRawUTF8(),
                                  param.getStringAttribute ("value").toRawUTF8(), static_cast<double> (it->second));
                    allThere = false;
                }
        });

    return allThere;
}

bool selectProgram (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
    {
        if (plugin.getProgramName (i) == name)
        {
            plugin.setCurrentProgram (i);
            pumpMessages (100);
            return true;
        }
    }

    return false;
}

/** The preset file's values as the engine reads them. */
std::optional<EngineSettings> presetSettings (const juce::String& name)
{
    const auto file = juce::File (SYLVANE_PRESET_DIR).getChildFile (name + ".vltn");
    const auto xml = juce::XmlDocument::parse (file);

    if (xml == nullptr)
        return std::nullopt;

    std::map<std::string, float> values;
    forEachParam (*xml, [&] (juce::XmlElement& param) {
        values[param.getStringAttribute ("id").toStdString()] = static_cast<float> (param.getDoubleAttribute ("value"));
    });

    EngineSettings s;
    const auto take = [&] (const char* id, auto& field) {
        if (const auto it = values.find (id); it != values.end())
        {
            using Field = std::decay_t<decltype (field)>;
            if constexpr (std::is_same_v<Field, bool>)
                field = it->second >= 0.5f;
            else if constexpr (std::is_same_v<Field, int>)
                field = static_cast<int> (std::nearbyint (it->second));
            else
                field = it->second;
        }
    };

    take ("inWidth", s.inWidth); take ("hiCut", s.hiCut); take ("loCut", s.loCut); take ("stages", s.stages);
    take ("shape", s.shape); take ("distance", s.distance); take ("spread", s.spread); take ("sizeLink", s.sizeLink);
    take ("stereo", s.stereo); take ("inertia", s.inertia); take ("fb", s.fb); take ("fbPol", s.fbPol);
    take ("xFb", s.xFb); take ("inf", s.inf); take ("predly", s.predly); take ("dly", s.dly);
    take ("dlySync", s.dlySync); take ("dlyLink", s.dlyLink); take ("modRate", s.modRate); take ("modDepth", s.modDepth);
    take ("loGain", s.loGain); take ("midGain", s.midGain); take ("hiGain", s.hiGain); take ("loFreq", s.loFreq);
    take ("hiFreq", s.hiFreq); take ("mix", s.mix); take ("outGain", s.outGain);
    return s;
}


//==============================================================================
/** One player's accumulated time and its per-round times. */
struct Tally
{
    double seconds = 0.0, wallSeconds = 0.0;
    std::vector<double> rounds;

    void addRound (Player& player)
    {
        Seconds t;
        for (int b = 0; b < blocksPerRound; ++b)
        {
            const auto block = player.timedBlock();
            t.cpu += block.cpu;
            t.wall += block.wall;
        }
        seconds += t.cpu;
        wallSeconds += t.wall;
        rounds.push_back (t.cpu);
    }
};

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/** The scenario: Sylvane at a preset (or the engine benchmark's settings), Dragonfly Room at its defaults, the engine at the same settings. */
void hostedRound (benchmark::State& state, const std::string& scenario)
{
    juce::String error;
    auto sylvanePlugin = createSylvane (error);

    if (sylvanePlugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    std::optional<EngineSettings> settings;

    if (scenario == "benchmark engine settings")
    {
        std::map<std::string, float> values;
        for (const auto& [identifier, value] : sylvane::test::benchmarkParameterValues())
            values[identifier] = value;

        if (! restoreWithValues (*sylvanePlugin, values))
        {
            state.SkipWithError ("the hosted plug-in did not take the engine benchmark's settings");
            return;
        }

        settings = sylvane::test::benchmarkEngineSettings();
    }
    else
    {
        if (scenario != defaultPresetName && ! selectProgram (*sylvanePlugin, scenario))
        {
            state.SkipWithError (("no program named " + scenario).c_str());
            return;
        }

        settings = presetSettings (scenario);
    }

    HostedPlayer sylvane (std::move (sylvanePlugin));
    std::unique_ptr<HostedPlayer> dragonfly;

    if (auto d = createDragonflyRoom (error))
        dragonfly = std::make_unique<HostedPlayer> (std::move (d));
    else
        state.SetLabel (error.toStdString());

    std::unique_ptr<EnginePlayer> engine;
    if (settings.has_value())
        engine = std::make_unique<EnginePlayer> (*settings);

    sylvane.noise = NoiseSource (11);
    sylvane.warmUp();
    if (dragonfly != nullptr)
    {
        dragonfly->noise = NoiseSource (11);
        dragonfly->warmUp();
    }
    if (engine != nullptr)
    {
        engine->noise = NoiseSource (11);
        engine->warmUp();
    }

    Tally sylvaneTime, dragonflyTime, engineTime;

    for (auto _ : state)
    {
        sylvaneTime.addRound (sylvane);
        if (dragonfly != nullptr)
            dragonflyTime.addRound (*dragonfly);
        if (engine != nullptr)
            engineTime.addRound (*engine);
    }

    const auto roundAudio = blocksPerRound * blockSize / sampleRate;
    const auto rounds = static_cast<double> (sylvaneTime.rounds.size());
    const auto factor = [&] (const Tally& t) { return t.seconds > 0.0 ? rounds * roundAudio / t.seconds : 0.0; };
    const auto wallFactor = [&] (const Tally& t) { return t.wallSeconds > 0.0 ? rounds * roundAudio / t.wallSeconds : 0.0; };

    state.counters["sylvane_x"] = factor (sylvaneTime);
    if (engine != nullptr)
        state.counters["engine_x"] = factor (engineTime);

    if (dragonfly != nullptr)
    {
        state.counters["dragonfly_x"] = factor (dragonflyTime);
        state.counters["ratio"] = factor (sylvaneTime) / factor (dragonflyTime);
        state.counters["ratio_wall"] = wallFactor (sylvaneTime) / wallFactor (dragonflyTime);

        std::vector<double> ratios;
        for (size_t i = 0; i < sylvaneTime.rounds.size(); ++i)
            ratios.push_back (dragonflyTime.rounds[i] / sylvaneTime.rounds[i]);
        state.counters["ratio_median"] = median (ratios);
    }
}

/** Heap held by one more hosted instance, prepared at 48 kHz (glibc's count of bytes in use). */
void hostedInstanceHeap (benchmark::State& state)
{
#if defined(__GLIBC__)
    juce::String error;
    auto first = createSylvane (error); // the bundle's load and its shared data happen once

    if (first == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    first->prepareToPlay (sampleRate, blockSize);
    double bytes = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto second = createSylvane (error);
        second->prepareToPlay (sampleRate, blockSize);
        pumpMessages (20);
        bytes = heapInUse() - before;
    }

    state.counters["heapMiB"] = bytes / (1024.0 * 1024.0);
#else
    state.SkipWithError ("heap counting needs glibc");
#endif
}
} // namespace

BENCHMARK_CAPTURE (hostedRound, defaultPreset, std::string (defaultPresetName))->Iterations (150)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (hostedRound, benchmarkEngineSettings, std::string ("benchmark engine settings"))->Iterations (150)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (hostedRound, reasonableReverb, std::string ("Reasonable Reverb"))->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (hostedRound, limitlessLinger, std::string ("Limitless Linger"))->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (hostedRound, shortReverse, std::string ("Short Reverse"))->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK (hostedInstanceHeap)->Iterations (1);

// JUCE's message thread and the hosting need JUCE initialised for the whole run;
// HOME points at a temporary folder, so the plug-in's per-user files never touch the real one.
int main (int argc, char** argv)
{
    sylvane::test::makeTemporaryHome ("sylvane-bench-home-");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    return result;
}
