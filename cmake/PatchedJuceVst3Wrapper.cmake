# A patch of JUCE's VST3 wrapper, applied at configure time to a copy of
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
# performEdit there). A preset load changes parameters while it holds our state
# lock, so that a save on another thread reads one whole preset; a host that
# takes a lock of its own in performEdit, and holds it around a save that waits
# for ours, would deadlock on two threads.
#
# The patch: two hooks of a few lines. paramChanged first asks the plug-in how
# the current thread's changes reach the host (framework/parameters/HostNoticeHold.h);
# when they are held back it updates only the controller's own copy of a value,
# and when what the copy plays changed, the controller's HeldValuesNotice (ours,
# in the same header) tells the host from the message loop, once the current
# message is done, that parameter values changed, as after a program change:
# the host reads them all back, and nothing it reads comes back to the plug-in
# as a new edit (the echo of a performEdit sent from the plug-in's own thread
# does, in JUCE's own host).
#
# A third fault, of the same kind: after a program change the host makes through
# the controller, the plug-in's load on the message thread would tell the host
# from the plug-in's own loop. A host that lets go of the instance under a lock
# that its handler takes as well then deadlocks on two threads, as JUCE's wrapper
# waits for the message thread while it is let go. The patch: the controller's
# setParamNormalized, after passing on a value the host sets while a program
# load is owed (the program change itself, or an edit the load keeps), sets its
# copies to what plays once the load has run (asked of the plug-in) and tells
# the host at once, on the host's own thread; the load then leaves the telling
# to it.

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

        // Patched (Sylvane): the plug-in may hold this thread's notices back; see framework/parameters/HostNoticeHold.h.
        if (const auto notice = ::tovik::currentHostNotice(); notice != ::tovik::HostNotice::atOnce)
        {
            const auto shown = EditController::getParamNormalized (vstParamId);
            EditController::setParamNormalized (vstParamId, newValue);

            if (notice == ::tovik::HostNotice::heldBack
                && ! ::tovik::playAlike (audioProcessor->getParamForVSTParamID (vstParamId), shown, newValue))
                heldValuesNotice.triggerAsyncUpdate();

            return;
        }
]=])

    set(old_host_call [=[
    tresult PLUGIN_API terminate() override
    {
        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);
]=])
    set(new_host_call [=[
    // Patched (Sylvane): what the host sets here is told back to it at once, on its own thread, when a program load
    // is owed; see framework/parameters/HostNoticeHold.h.
    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        auto* calls = dynamic_cast<::tovik::HostCallsIntoTheController*> (getPluginInstance());

        if (calls == nullptr)
            return EditController::setParamNormalized (tag, value);

        calls->hostCallBegins();
        const auto result = EditController::setParamNormalized (tag, value);
        const auto tell = calls->hostCallEnds ([this] (int index, float position)
        {
            if (auto* parameter = parameters.getParameter (audioProcessor->getVSTParamIDForIndex (index)))
                parameter->Vst::Parameter::setNormalized (position);
        });

        if (auto* handler = getComponentHandler(); handler != nullptr && tell)
            handler->restartComponent (Vst::kParamValuesChanged);

        return result;
    }

    tresult PLUGIN_API terminate() override
    {
        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);
]=])

    set(old_member [=[
    bool inSetState = false;
]=])
    set(new_member [=[
    bool inSetState = false;
    ::tovik::HeldValuesNotice heldValuesNotice { [this] { componentRestarter.restart (Vst::kParamValuesChanged); } }; // Patched (Sylvane)
]=])

    foreach(part magic size private notice host_call member)
        sylvane_require_patch_text("${wrapper}" "${old_${part}}" "VST3 wrapper (${part})" "${client}/VST3/juce_VST3_Wrapper.cpp"
                                   cmake/PatchedJuceVst3Wrapper.cmake)
        string(REPLACE "${old_${part}}" "${new_${part}}" wrapper "${wrapper}")
    endforeach()

    # The check lives in the plug-in's shared code, which the VST3 target links.
    set(wrapper "// Patched (Sylvane): see framework/presets/BinaryValueTreeCheck.h and framework/parameters/HostNoticeHold.h.${nl}namespace tovik { bool isReadableBinaryValueTree (const void*, decltype (sizeof (0))) noexcept; }${nl}#include \"framework/parameters/HostNoticeHold.h\"${nl}${nl}${wrapper}")

    sylvane_patch_vst3_common(wrapper "${copy_root}/VST3")

    # Written only when different, so a re-configure does not rebuild the wrapper.
    file(WRITE "${copy_root}/VST3/juce_VST3_Wrapper.cpp.new" "${wrapper}")
    configure_file("${copy_root}/VST3/juce_VST3_Wrapper.cpp.new" "${copy_root}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
    configure_file("${original_entry}" "${copy_root}/juce_audio_plugin_client_VST3.cpp" COPYONLY)
    file(COPY "${client}/utility" DESTINATION "${copy_root}")

    sylvane_replace_juce_source(juce_audio_plugin_client_VST3 "${original_entry}" "${copy_root}/juce_audio_plugin_client_VST3.cpp")
endfunction()
