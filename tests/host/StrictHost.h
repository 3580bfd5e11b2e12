#pragma once

// A host of the strict kind, talking to the bundle through the VST3 interfaces directly, as tests/host/DirectViewHost.h
// does: it holds one lock of its own per instance (not recursive) around the calls it makes into the plug-in that
// change what plays (a program change, a preset load, a save), as Ardour 7.3 holds its process lock, and takes it
// again in every call the plug-in makes into it. A call the plug-in makes from inside one of those calls, on the same
// thread, would deadlock it for ever; one made from another thread while the host's call waits for that thread would
// deadlock it on two. The host records such calls instead of hanging, and gives up on the lock after a limit that
// stands for "for ever".

#include "host/DirectViewHost.h"
#include "support/XTestDriver.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sylvane::test
{

// The VST3 interfaces have no virtual destructors: objects are released through them, never deleted.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** A stream over a block in memory, as a host keeps a saved state. */
class MemoryStream : public Steinberg::IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream (const juce::MemoryBlock& contents) : bytes (contents) {}

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        const auto count = juce::jlimit (0, (int) bytes.getSize() - position, (int) numBytes);
        std::memcpy (buffer, static_cast<const char*> (bytes.getData()) + position, (size_t) count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;

        if ((size_t) (position + numBytes) > bytes.getSize())
            bytes.setSize ((size_t) (position + numBytes));

        bytes.copyFrom (buffer, position, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const auto base = mode == IBStream::kIBSeekSet ? 0 : mode == IBStream::kIBSeekCur ? position : (int) bytes.getSize();
        position = juce::jlimit (0, (int) bytes.getSize(), (int) (base + pos));

        if (result != nullptr)
            *result = position;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

    juce::MemoryBlock bytes;
    int position = 0;
};

inline juce::String textOf (const Steinberg::Vst::String128& text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

/** The parameter changes a host hands to one process call: one point at the block's start for each parameter. */
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    explicit ParameterChanges (const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& changes)
    {
        for (const auto& [id, value] : changes)
            queues.push_back (std::make_unique<Queue> (id, value));
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return juce::isPositiveAndBelow (index, (Steinberg::int32) queues.size()) ? queues[(size_t) index].get() : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32& index) override
    {
        index = 0;
        return nullptr;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

private:
    struct Queue : public Steinberg::Vst::IParamValueQueue
    {
        Queue (Steinberg::Vst::ParamID i, double v) : id (i), value (v) {}

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }

        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                Steinberg::Vst::ParamValue& point) override
        {
            if (index != 0)
                return Steinberg::kInvalidArgument;

            sampleOffset = 0;
            point = value;
            return Steinberg::kResultTrue;
        }

        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
        Steinberg::uint32 PLUGIN_API release() override { return 1000; }

        const Steinberg::Vst::ParamID id;
        const double value;
    };

    std::vector<std::unique_ptr<Queue>> queues;
};

/** The host's side of one plug-in instance (see the top of this file): its component and controller, and a
    component handler that takes the host's lock. */
class StrictHost : public Steinberg::Vst::IComponentHandler
{
public:
    using Edits = std::vector<std::pair<Steinberg::Vst::ParamID, double>>;

    /** How long a call of the plug-in's waits for the host's lock before it counts as waiting for ever. */
    static constexpr auto forEver = std::chrono::milliseconds (lostEventMs);

    explicit StrictHost (bool makeView = false) : instance (std::make_unique<DirectViewHost> (makeView))
    {
        using namespace Steinberg;

        if (auto* controller = instance->getController())
        {
            controller->setComponentHandler (this);

            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};
                controller->getParameterInfo (i, info);

                if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                {
                    programId = info.id;
                    numPrograms = info.stepCount + 1;
                }
                else if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0)
                {
                    ownIds.push_back (info.id);

                    if (textOf (info.title) == "Mix Lock")
                        mixLockId = info.id;
                }
            }
        }
    }

    ~StrictHost()
    {

        if (instance != nullptr)
        {
            stopProcessing();

            if (auto* controller = instance->getController())
                controller->setComponentHandler (nullptr);
        }

        instance.reset();

        // A call already under way finishes in a whole handler.
        for (int waited = 0; callsUnderWay.load() > 0 && waited < lostEventMs; ++waited)
            juce::Thread::sleep (1);
    }

    bool isReady() const
    {
        return instance->getComponent() != nullptr && programId != Steinberg::Vst::kNoParamId
            && mixLockId != Steinberg::Vst::kNoParamId && numPrograms > 2;
    }

    Steinberg::Vst::IEditController& controller() const { return *instance->getController(); }

    /** Shows the editor in a host window of its own: the plug-in then runs its messages on the host's loop. */
    bool open() { return instance->open ({ 40, 40 }); }

    /** Whether the editor's view shows in the host window (its top-left corner is the editor's background). */
    bool viewShows (const XTestDriver& driver, juce::Colour background) const
    {
        return instance->nativeWindow() != nullptr && driver.pixelAt (instance->at ({ 2, 2 })) == background;
    }

    /** Closes the editor's window, on the UI thread, as a host does before it lets go of an instance. */
    void closeEditor() { instance->close(); }

    /** The host window's X window, in which the editor lies at the top left. */
    void* nativeWindow() const { return instance->nativeWindow(); }

    /** A point of the editor, in the host window's X window. */
    WindowPoint at (juce::Point<int> inEditor) const { return instance->at (inEditor); }

    juce::String programName (int program) const
    {
        using namespace Steinberg;
        Vst::String128 name {};
        auto* units = FUnknownPtr<Vst::IUnitInfo> (&controller()).getInterface();

        if (units == nullptr)
            return {};

        Vst::ProgramListInfo list {};
        units->getProgramListInfo (0, list);
        units->getProgramName (list.id, program, name);
        return textOf (name);
    }

    juce::String nameOf (Steinberg::Vst::ParamID id) const
    {
        for (Steinberg::int32 i = 0; i < controller().getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info {};

            if (controller().getParameterInfo (i, info) == Steinberg::kResultOk && info.id == id)
                return textOf (info.title);
        }

        return juce::String (id);
    }

    Steinberg::Vst::ParamID idOf (const juce::String& name) const
    {
        for (Steinberg::int32 i = 0; i < controller().getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info {};

            if (controller().getParameterInfo (i, info) == Steinberg::kResultOk && textOf (info.title) == name)
                return info.id;
        }

        return Steinberg::Vst::kNoParamId;
    }

    double programValue (int program) const { return program / (double) (numPrograms - 1); }

    /** The number of the factory program of that name, or -1. */
    int programNumber (const juce::String& name) const
    {
        for (int program = 0; program < numPrograms; ++program)
            if (programName (program) == name)
                return program;

        return -1;
    }

    /** A program change as Ardour makes one from its preset menu: with the host's lock held, the controller's
        setParamNormalized on the program parameter; the same change goes to the component with the next process
        call. */
    void changeProgram (int program)
    {
        const std::lock_guard<std::timed_mutex> hold (lock);
        const Inside inside (*this, "the program change");
        controller().setParamNormalized (programId, programValue (program));
        queued.erase (std::remove_if (queued.begin(), queued.end(), [this] (const auto& c) { return c.first == programId; }), queued.end());
        queued.emplace_back (programId, programValue (program));
    }

    /** Edits through the controller, as a host does from its own user interface or automation lane. */
    void edit (const Edits& edits)
    {

        for (const auto& [id, value] : edits)
            controller().setParamNormalized (id, value);
    }

    /** A preset load as Ardour makes one for a user preset from its preset menu: with the host's lock held, the
        component's setState, then the controller's setComponentState. */
    void loadPreset (const juce::MemoryBlock& state)
    {
        const std::lock_guard<std::timed_mutex> hold (lock);
        const Inside inside (*this, "the preset load");
        MemoryStream forComponent (state), forController (state);
        instance->getComponent()->setState (&forComponent);
        controller().setComponentState (&forController);
    }

    /** One block of 512 samples of silence, with the host's lock held, handing the component the changes queued by
        program changes and the given ones; the transport plays or not. */
    void process (const Edits& changes = {}, bool playing = false)
    {
        using namespace Steinberg;

        if (! startProcessing())
            return;

        const std::lock_guard<std::timed_mutex> hold (lock);
        const Inside inside (*this, "process");

        auto all = std::exchange (queued, {});
        all.insert (all.end(), changes.begin(), changes.end());
        ParameterChanges input (all);

        std::vector<float> left (blockSize), right (blockSize);
        float* channels[] { left.data(), right.data() };
        Vst::AudioBusBuffers in {}, out {};
        in.numChannels = out.numChannels = 2;
        in.channelBuffers32 = out.channelBuffers32 = channels;

        Vst::ProcessContext context {};
        context.sampleRate = 48000.0;
        context.tempo = 120.0;
        context.state = (uint32) Vst::ProcessContext::kTempoValid | (playing ? (uint32) Vst::ProcessContext::kPlaying : 0u);

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = &input;
        data.processContext = &context;
        processor->process (data);
    }

    /** Saves as the strict host does, on the calling thread: its lock held, every call that reaches it meanwhile
        recorded. Returns the state. */
    juce::MemoryBlock save()
    {
        const std::lock_guard<std::timed_mutex> hold (lock);
        return saveHoldingTheLock();
    }

    /** The same, for a caller that holds the host's lock already. */
    juce::MemoryBlock saveHoldingTheLock()
    {
        const Inside inside (*this, "getState");
        MemoryStream stream;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        instance->getComponent()->getState (&stream);
        lastSaveMilliseconds = juce::Time::getMillisecondCounterHiRes() - start;
        return stream.bytes;
    }

    /** Lets go of the instance as a host closing a project does, on the calling thread: the controller terminated
        and released, then the component. Ardour takes no lock of its own around it: a notice already on its way from
        the plug-in's loop, which JUCE's wrapper waits for as it is let go, must find the host's lock free, as with
        every JUCE plug-in. One made from inside the release, on this thread, is recorded as a deadlock. */
    void letGo()
    {
        stopProcessing();
        const Inside inside (*this, "the release");
        instance.reset();
    }

    /** Takes and holds the host's lock, as a host does around its own work, until letGoOfTheLock. */
    void takeTheLock() { lock.lock(); }
    void letGoOfTheLock() { lock.unlock(); }

    /** Set as soon as a call of the plug-in's reaches the host (before it waits for the lock), and cleared by the
        caller. */
    std::atomic<bool> callArrived { false };

    /** Restores a state, then has the controller read back what the plug-in holds, as a host opening a project does. */
    void restore (const juce::MemoryBlock& state)
    {
        MemoryStream forComponent (state), forController (state);
        instance->getComponent()->setState (&forComponent);
        controller().setComponentState (&forController);
    }

    /** The program and every parameter of the plug-in's own, as the plug-in holds them: what plays. */
    std::vector<double> held()
    {
        restore (save());
        return controllersValues();
    }

    /** The program and every parameter of the plug-in's own, as the controller shows them to the host now. */
    std::vector<double> controllersValues()
    {
        std::vector<double> values { controller().getParamNormalized (programId) };

        for (auto id : ownIds)
            values.push_back (controller().getParamNormalized (id));

        return values;
    }

    /** How many gestures the plug-in has ended (counted once the call is done). */
    std::atomic<int> gestureEnds { 0 };

    /** How many times the plug-in has told the host that its values changed (counted once the call is done). */
    std::atomic<int> restarts { 0 };

    /** How long each call into the host takes. */
    int callMilliseconds = 0;

    /** Set while the test holds the plug-in's loop blocked. */
    std::atomic<bool> loopHeld { false };

    Steinberg::Vst::ParamID programId = Steinberg::Vst::kNoParamId, mixLockId = Steinberg::Vst::kNoParamId;
    int numPrograms = 0;
    std::vector<Steinberg::Vst::ParamID> ownIds;

    double lastSaveMilliseconds = 0.0;

    /** Calls that reached the host from inside one of its calls on the same thread, calls that waited past the
        limit for its lock, and calls that arrived while the plug-in's loop was held during a save. */
    juce::StringArray faults;

private:
    static constexpr int blockSize = 512;

    /** Marks the host's call under way on this thread, whose lock the host holds. */
    struct Inside
    {
        Inside (StrictHost& h, const char* what) : host (h), previous (host.callUnderWay.load())
        {
            host.owner = std::this_thread::get_id();
            host.callUnderWay = what;
        }

        ~Inside()
        {
            host.callUnderWay = previous;

            if (previous == nullptr)
                host.owner = std::thread::id();
        }

        StrictHost& host;
        const char* const previous;
    };

    bool startProcessing()
    {
        using namespace Steinberg;

        if (processor != nullptr)
            return true;

        if (instance->getComponent()->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk
            || processor == nullptr)
            return false;

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
        processor->setupProcessing (setup);
        instance->getComponent()->setActive (true);
        processor->setProcessing (true);
        return true;
    }

    void stopProcessing()
    {
        if (processor == nullptr)
            return;

        processor->setProcessing (false);
        instance->getComponent()->setActive (false);
        processor->release();
        processor = nullptr;
    }

    // Every call that arrives is looked at. One made from inside one of the host's calls, on the same thread,
    // deadlocks this host. One made on another thread waits for the host's lock, which is fine as long as the host's
    // call waits for nothing: should it wait for that thread, the call waits past the limit below. A save sets off no
    // call at all: while the plug-in's loop is held, none may arrive.
    Steinberg::tresult arrive (const char* name)
    {
        ++callsUnderWay;
        callArrived = true;

        const juce::ScopeGuard done { [this] { --callsUnderWay; } };

        if (callMilliseconds > 0)
            juce::Thread::sleep (callMilliseconds);

        if (owner.load() == std::this_thread::get_id())
        {
            note (juce::String (name) + " from inside " + callUnderWay.load() + ": the host deadlocks on one thread");
            return Steinberg::kResultOk;
        }

        if (callUnderWay.load() != nullptr && juce::String (callUnderWay.load()) == "getState" && loopHeld)
            note (juce::String (name) + " while the host was inside getState, with the plug-in's loop held");

        if (! lock.try_lock_for (forEver))
        {
            note (juce::String (name) + " waited past its limit for the host's lock: the host deadlocks on two threads");
            return Steinberg::kResultOk;
        }

        lock.unlock();
        return Steinberg::kResultOk;
    }

    void note (const juce::String& fault)
    {
        const std::lock_guard<std::mutex> l (faultsLock);
        faults.addIfNotAlreadyThere (fault);
    }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return arrive ("beginEdit"); }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return arrive ("performEdit"); }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override
    {
        const auto result = arrive ("endEdit");
        ++gestureEnds;
        return result;
    }

    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
    {
        const auto result = arrive ("restartComponent");
        ++restarts;
        return result;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override
    {
        using namespace Steinberg;

        if (FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *object = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

    std::timed_mutex lock;
    std::atomic<std::thread::id> owner {};
    std::atomic<const char*> callUnderWay { nullptr };
    std::atomic<int> callsUnderWay { 0 };
    std::mutex faultsLock;
    Edits queued;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    // Last, so that it goes first: a notice the plug-in's loop has under way when the host lets go of the instance
    // still finds this handler whole.
    std::unique_ptr<DirectViewHost> instance;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

/** Where values read back (the program, then the plug-in's own parameters, as StrictHost lists them) differ from
    those expected, one entry each: the program exactly, the values with pluginval's kind of tolerance, as the host
    tests compare them (a delay time under tempo sync may keep any position within the note value it plays). annotate,
    when given, adds what the caller knows of entry i. */
inline juce::String differencesBetween (const std::vector<double>& actual, const std::vector<double>& expected, const StrictHost& host,
                                        const std::function<juce::String (size_t)>& annotate = nullptr)
{
    juce::String differences;

    for (size_t i = 0; i < juce::jmin (actual.size(), expected.size()); ++i)
        if (std::abs (actual[i] - expected[i]) > (i == 0 ? 1.0e-4 : 0.05))
            differences << (i == 0 ? juce::String ("program") : host.nameOf (host.ownIds[i - 1])) << ": " << actual[i]
                        << " instead of " << expected[i] << (annotate != nullptr ? annotate (i) : juce::String()) << "; ";

    return differences;
}

/** The name of the preset a state the plug-in saved holds. */
inline juce::String presetNameIn (const juce::MemoryBlock& state)
{
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    const auto* preset = root != nullptr ? root->getChildByName ("SylvanePreset") : nullptr;
    return preset != nullptr ? preset->getStringAttribute ("name") : juce::String ("<none>");
}

} // namespace sylvane::test
