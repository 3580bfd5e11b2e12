# A second minimal patch for the VST3 wrapper's build, kept apart from the
# wrapper's own patch: it changes JUCE's format_types/juce_VST3Common.h, which
# the wrapper includes, in a copy beside the patched wrapper. Debian's JUCE
# 7.0.5 file is the source; nothing is downloaded.
#
# Why: ClientBufferMapperData::setUpInputChannels, which JuceVST3Component::
# processAudio runs for every block the host hands over, copies each input
# bus's channel map ("const auto mapping = map[busIndex];"). The map holds a
# std::vector of channel indices, so every process call allocates and frees on
# the audio thread, inside the plug-in, before our processBlock runs. A
# reference reads the same map without the copy; nothing else changes.
#
# How: sylvane_patch_vst3_common(<wrapper text variable> <folder of the
# wrapper's copy>) writes the patched header into that folder and points the
# wrapper text's include of the header at it. Both replacements fail the
# configure loudly when their text is not found (another JUCE version).

include("${CMAKE_CURRENT_LIST_DIR}/JucePatchSupport.cmake")

function(sylvane_patch_vst3_common wrapper_variable copy_folder)
    set(original "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
    file(READ "${original}" common)

    set(old_mapping "            const auto mapping = map[busIndex];\n")
    set(new_mapping "            // Patched (Sylvane): a reference; a copy allocates on the audio thread for every block.\n            const auto& mapping = map[busIndex];\n")

    set(wrapper "${${wrapper_variable}}")
    set(old_include "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n")
    set(new_include "#include \"juce_VST3Common.h\" // Patched (Sylvane): the copy beside this file; see cmake/PatchedJuceVst3Common.cmake.\n")

    foreach(part mapping include)
        if(part STREQUAL "mapping")
            set(text "${common}")
            set(file "${original}")
        else()
            set(text "${wrapper}")
            set(file "the VST3 wrapper")
        endif()

        sylvane_require_patch_text("${text}" "${old_${part}}" "juce_VST3Common.h (${part})" "${file}"
                                   cmake/PatchedJuceVst3Common.cmake)
    endforeach()

    string(REPLACE "${old_mapping}" "${new_mapping}" common "${common}")
    string(REPLACE "${old_include}" "${new_include}" wrapper "${wrapper}")

    # Written only when different, so a re-configure does not rebuild the wrapper.
    file(WRITE "${copy_folder}/juce_VST3Common.h.new" "${common}")
    configure_file("${copy_folder}/juce_VST3Common.h.new" "${copy_folder}/juce_VST3Common.h" COPYONLY)

    set(${wrapper_variable} "${wrapper}" PARENT_SCOPE)
endfunction()
