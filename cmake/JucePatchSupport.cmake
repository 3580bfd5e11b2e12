# The steps that the configure-time patches of Debian's JUCE files share (cmake/PatchedJuce*.cmake).

# Fails the configure loudly when the text to patch is not in the file's text: the Debian file is not the
# JUCE 7.0.5 text that the patch was written for.
function(sylvane_require_patch_text text old patch file explanation)
    string(FIND "${text}" "${old}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "The ${patch} patch does not apply: ${file} is not the JUCE 7.0.5 text it was written "
                            "for. See ${explanation}.")
    endif()
endfunction()

# Makes a JUCE interface target compile the patched copy of one of its sources in place of Debian's file.
function(sylvane_replace_juce_source target original copy)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${original}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's ${target} target does not list ${original}; the patched copy cannot replace it.")
    endif()
    list(REMOVE_AT sources ${index})
    list(APPEND sources "${copy}")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
