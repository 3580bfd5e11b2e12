# A minimal patch of JUCE's VST3 wrapper, applied at configure time to a copy of
# Debian's JUCE 7.0.5 source (never a downloaded JUCE).
#
# Why: the wrapper keeps its own "private data" (the bypass state) at the end of
# the component state, followed by its size and the text "JUCEPrivateData". On
# restore it trusts that stored size: a state that claims more private data than
# it holds makes the wrapper step back past the start of the buffer and read
# there, and crash, before the plug-in's own code sees a byte. It also reads the
# trailing text as UTF-8, which can run past the end of the buffer. Our code
# cannot guard either: both happen in JuceVST3Component::setStateInformation.
#
# The private data itself is then read by JUCE's binary ValueTree reader, which
# trusts the counts and the nesting it finds: 200,000 nested children overflow
# the stack, a count of 2^31 reserves memory for that many entries or loops for
# ever reading nothing.
#
# The patch: compare the trailing text byte by byte, ignore a state whose stored
# size does not fit in front of its trailer, and hand the private data to JUCE's
# reader only when our bounded walk of the same layout accepts it
# (framework/presets/BinaryValueTreeCheck.h: depth at most 64, no count beyond
# the bytes left); a state that fails is ignored as any other unreadable state
# is (nothing changes). The second fault is below.
#
# A second fault: a parameter change on the message thread reaches the host at
# once, inside the change (JuceVST3EditController::paramChanged calls the host's
# performEdit). A program load that a save runs, or any load made while one of
# our locks is held, would call into the host while it is inside getState, or
# while we hold a lock the host's save waits for: a host that holds a lock of its
# own around getState and takes it again in performEdit deadlocks, on one thread
# or on two. JUCE holds such notices back itself around setState (inSetState),
# for the host reads every value back afterwards; after a save the host reads
# nothing back, so the notices must still reach it, later.
#
# The patch: paramChanged asks the plug-in whether the current thread holds its
# notices back (framework/parameters/HostNoticeHold.h); if so it marks the
# parameter, and the controller sends each marked parameter's value as it is
# then (setParamNormalized and performEdit, as paramChanged does) from the
# message thread, as soon as it gets there with no getState running; getState
# counts itself in and out, and the last one out has them sent, a little later
# (50 ms), as its thread has yet to return to the host. The controller drops
# what is still pending when it is terminated; notices going out then stop, and
# hold references to the controller and the processor while they run, as a
# host may terminate and release both on a thread other than the plug-in's loop.
#
# A notice tells; it never sets. JUCE's controller writes whatever value it is
# given into the processor when its own copy differs, and a host may answer
# performEdit by setting the value it was just told: a notice read just before
# the host (on its own thread) or a load changed the parameter would put the
# old value back over the new one. So neither the notice nor the host's echo of
# it, on the sending thread, reaches the processor, and a parameter that moved
# while its notice went out is sent again.
#
# How: juce_audio_plugin_client_VST3.cpp (which only includes the wrapper) and
# VST3/juce_VST3_Wrapper.cpp are copied into the build folder, with the
# wrapper's sibling folder utility/ that it includes by relative path; the
# replacements below fail the configure loudly when the text to patch is not
# found (another JUCE version), and the VST3 target compiles the copy instead
# of Debian's file.

# The wrapper also includes a patched copy of juce_VST3Common.h; see that file.
include("${CMAKE_CURRENT_LIST_DIR}/PatchedJuceVst3Common.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/JucePatchSupport.cmake")

function(sylvane_use_patched_vst3_wrapper)
    set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(original_entry "${client}/juce_audio_plugin_client_VST3.cpp")
    set(copy_root "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")

    file(READ "${client}/VST3/juce_VST3_Wrapper.cpp" wrapper)

    # Debian's file has Windows line ends; file(READ) hands them over as plain line feeds.
    set(nl "\n")

    set(old_magic
        "            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),${nl}                          CharPointer_UTF8 (buffer + size));${nl}${nl}            if (magic == kJucePrivateDataIdentifier)${nl}")
    set(new_magic
        "            // Patched (Sylvane): bytes, not UTF-8, which could be read past the end.${nl}            if (std::memcmp (buffer + size - jucePrivDataIdentifierSize, kJucePrivateDataIdentifier, jucePrivDataIdentifierSize) == 0)${nl}")

    set(old_size
        "                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);${nl}")
    set(new_size
        "                // Patched (Sylvane): a stored size that does not fit in front of the trailer is a damaged state.${nl}                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)${nl}                    || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))${nl}                    return;${nl}${nl}${old_size}")

    set(old_private
        "            if (comPluginInstance->getBypassParameter() != nullptr)${nl}            {${nl}                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));${nl}")
    set(new_private
        "            // Patched (Sylvane): only data that a bounded reader of ours accepts reaches JUCE's reader.${nl}            if (comPluginInstance->getBypassParameter() != nullptr${nl}                && sizeInBytes > 0 && ::tovik::isReadableBinaryValueTree (data, static_cast<size_t> (sizeInBytes)))${nl}            {${nl}                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));${nl}")

    set(old_notice [=[
    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;
]=])
    set(new_notice [=[
    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        // Patched (Sylvane): the plug-in holds this thread's notices back; the message thread sends them later.
        if (::tovik::areHostNoticesHeldBack())
        {
            heldBackNotices.hold (parameterIndex);
            return;
        }
]=])

    set(old_normalized [=[
                if (! owner.vst3IsPlaying)
                    setValueAndNotifyIfChanged (param, (float) v);
]=])
    set(new_normalized [=[
                // Patched (Sylvane): a held-back notice going out, or the host's echo of it, is not a new value.
                if (! owner.vst3IsPlaying && ! HeldBackNotices::isNoticeBeingSent (info.id, v))
                    setValueAndNotifyIfChanged (param, (float) v);
]=])

    set(old_members [=[
    bool inSetState = false;
    std::atomic<bool> vst3IsPlaying     { false },
                      inSetupProcessing { false };
]=])
    set(new_members [=[
    bool inSetState = false;
    std::atomic<bool> vst3IsPlaying     { false },
                      inSetupProcessing { false };

    //==============================================================================
    // Patched (Sylvane): notices the plug-in held back, sent once no save is running; see
    // cmake/PatchedJuceVst3Wrapper.cmake.
    std::atomic<int> savesRunning { 0 };

    /** Counts a host's save in and out, on the saving thread; the last save out has the held notices sent. */
    struct SaveInProgress
    {
        explicit SaveInProgress (JuceVST3EditController* c) : controller (c)
        {
            if (controller != nullptr)
                ++controller->savesRunning;
        }

        ~SaveInProgress()
        {
            if (controller != nullptr && --controller->savesRunning == 0)
                controller->heldBackNotices.sendWhenNoSaveRuns();
        }

        JuceVST3EditController* const controller;
    };

    struct HeldBackNotices : private AsyncUpdater,
                             private Timer
    {
        explicit HeldBackNotices (JuceVST3EditController& c) : owner (c) {}
        ~HeldBackNotices() override { stop(); }

        void prepare (std::vector<Vst::ParamID> ids) { held = CachedParamValues { std::move (ids) }; }

        /** Any thread. */
        void hold (Steinberg::int32 index)
        {
            if (! isPositiveAndBelow (index, (int) held.size()))
                return;

            held.set (index, 0.0f);
            pending = true;
            triggerAsyncUpdate();
        }

        /** On the saving thread, as the last save running ends. */
        void sendWhenNoSaveRuns()
        {
            lastSaveEnd = Time::getMillisecondCounter();

            if (pending)
                triggerAsyncUpdate();
        }

        /** Any thread; sends nothing more from the notice in progress on. */
        void stop()
        {
            {
                const ScopedLock sl (startLock);
                allowed = false;
                stopTimer();
            }

            cancelPendingUpdate();
        }

    private:
        // How long notices wait after a save's end. The saving thread has still to return out of getState to
        // the host, and the host to leave what it guards around the call: a notice sent at once, from this
        // thread, could reach the host before that. The moment it returns cannot be seen from here.
        static constexpr uint32 afterSave = 50;

        void handleAsyncUpdate() override
        {
            // A save running now has them sent when it ends.
            if (owner.savesRunning.load() > 0)
                return;

            // The plug-in's loop is not always the host's UI thread: a host may terminate and release the
            // controller, and with it the processor, on its own thread while these go out. Both are kept alive
            // until the last notice has gone (and may then go here), and nothing starts once terminated.
            VSTComSmartPtr<JuceVST3EditController> keepController;
            VSTComSmartPtr<JuceAudioProcessor> processor;

            {
                const ScopedLock sl (startLock);

                if (! allowed)
                    return;

                const auto sinceSave = Time::getMillisecondCounter() - lastSaveEnd.load();

                if (sinceSave < afterSave)
                {
                    startTimer ((int) (afterSave - sinceSave));
                    return;
                }

                keepController = &owner;
                processor = owner.audioProcessor;
            }

            if (processor == nullptr)
                return;

            pending = false;

            held.ifSet ([this, &processor] (Steinberg::int32 index, float)
            {
                if (! allowed)
                    return;

                // A save that began while these go out gets none of the rest while it runs: they wait for its end.
                if (owner.savesRunning.load() > 0)
                {
                    held.set (index, 0.0f);
                    pending = true;

                    if (owner.savesRunning.load() == 0)
                        triggerAsyncUpdate();

                    return;
                }

                const auto id = held.getParamID (index);
                auto* param = processor->getParamForVSTParamID (id);

                if (param == nullptr)
                    return;

                // The controller's copy and the host are told what the processor holds; the processor itself is
                // left alone, here and in what the host echoes back while being told (a host may set the value it
                // was just told). A change made meanwhile, by the host on another thread, is newer than the notice.
                const auto value = (double) param->getValue();

                {
                    const ScopedSending sending (id, value);
                    owner.EditController::setParamNormalized (id, value);
                    owner.performEdit (id, value);
                }

                // The host now believes a value that may already be old: the newer one goes out next.
                if ((double) param->getValue() != value)
                {
                    held.set (index, 0.0f);
                    pending = true;
                    triggerAsyncUpdate();
                }
            });
        }

    public:
        /** True on the thread that is telling the host this value of this parameter: the call is the notice
            itself, or the host echoing it, and must not set the processor's value (which may have moved on). */
        static bool isNoticeBeingSent (Vst::ParamID id, double value) noexcept
        {
            return sendingNotice != nullptr && sendingNotice->id == id && sendingNotice->value == value;
        }

    private:
        struct Sending
        {
            Vst::ParamID id;
            double value;
        };

        struct ScopedSending
        {
            ScopedSending (Vst::ParamID id, double value) : notice { id, value }, previous (sendingNotice) { sendingNotice = &notice; }
            ~ScopedSending() { sendingNotice = previous; }

            const Sending notice;
            const Sending* const previous;
        };

        static inline thread_local const Sending* sendingNotice = nullptr;

        void timerCallback() override
        {
            stopTimer();
            handleAsyncUpdate();
        }

        JuceVST3EditController& owner;
        CachedParamValues held;
        std::atomic<bool> pending { false };
        std::atomic<uint32> lastSaveEnd { Time::getMillisecondCounter() - afterSave };
        CriticalSection startLock;
        std::atomic<bool> allowed { true };
    };

    HeldBackNotices heldBackNotices { *this };
]=])

    set(old_install [=[
        audioProcessor = newAudioProcessor;
]=])
    set(new_install [=[
        audioProcessor = newAudioProcessor;

        // Patched (Sylvane): one mark per parameter the controller reports.
        heldBackNotices.prepare ({ audioProcessor->getParamIDs().begin(), audioProcessor->getParamIDs().end() });
]=])

    set(old_terminate [=[
        audioProcessor = nullptr;

        return EditController::terminate();
]=])
    set(new_terminate [=[
        heldBackNotices.stop(); // Patched (Sylvane): before the processor goes
        audioProcessor = nullptr;

        return EditController::terminate();
]=])

    set(old_save [=[
    tresult PLUGIN_API getState (IBStream* state) override
    {
       if (state == nullptr)
           return kInvalidArgument;
]=])
    set(new_save [=[
    tresult PLUGIN_API getState (IBStream* state) override
    {
        // Patched (Sylvane): held-back notices wait until no save is running. A plain pointer: a copy of the
        // component's reference would wait for the message thread when it goes.
        const JuceVST3EditController::SaveInProgress saving (juceVST3EditController.get());
        return getStateCounted (state);
    }

    tresult getStateCounted (IBStream* state)
    {
       if (state == nullptr)
           return kInvalidArgument;
]=])

    foreach(part magic size private notice normalized members install terminate save)
        sylvane_require_patch_text("${wrapper}" "${old_${part}}" "VST3 wrapper (${part})" "${client}/VST3/juce_VST3_Wrapper.cpp"
                                   cmake/PatchedJuceVst3Wrapper.cmake)
        string(REPLACE "${old_${part}}" "${new_${part}}" wrapper "${wrapper}")
    endforeach()

    # The check lives in the plug-in's shared code, which the VST3 target links.
    set(wrapper "// Patched (Sylvane): see framework/presets/BinaryValueTreeCheck.h and framework/parameters/HostNoticeHold.h.${nl}namespace tovik { bool isReadableBinaryValueTree (const void*, decltype (sizeof (0))) noexcept; bool areHostNoticesHeldBack() noexcept; }${nl}${nl}${wrapper}")

    sylvane_patch_vst3_common(wrapper "${copy_root}/VST3")

    # Written only when different, so a re-configure does not rebuild the wrapper.
    file(WRITE "${copy_root}/VST3/juce_VST3_Wrapper.cpp.new" "${wrapper}")
    configure_file("${copy_root}/VST3/juce_VST3_Wrapper.cpp.new" "${copy_root}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
    configure_file("${original_entry}" "${copy_root}/juce_audio_plugin_client_VST3.cpp" COPYONLY)
    file(COPY "${client}/utility" DESTINATION "${copy_root}")

    sylvane_replace_juce_source(juce_audio_plugin_client_VST3 "${original_entry}" "${copy_root}/juce_audio_plugin_client_VST3.cpp")
endfunction()
