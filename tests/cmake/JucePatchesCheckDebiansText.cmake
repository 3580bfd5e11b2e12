# Runs the JUCE patches' own step on copies of Debian's files: each diff applies
# to Debian's text as it stands, and fails loudly once the text it changes has
# moved, instead of building JUCE's file unpatched.
# cmake -DJUCE_MODULES_DIR=<Debian's modules> -DWORK=<scratch folder> -P <this file>

cmake_minimum_required(VERSION 3.22)

if(DEFINED CASE)
    # One case, in a process of its own: a failed patch ends the configure with a fatal error.
    include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/JucePatches.cmake")
    set(SYLVANE_JUCE_COPIES_DIR "${WORK}/${CASE}/copies")
    set(patched "${FILE}")
    sylvane_patch_juce_file("${FILE}" patched)
    return()
endif()

set(files
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    juce_audio_processors/format_types/juce_VST3Common.h
    juce_gui_basics/native/juce_linux_Windowing.cpp)

# A line that each diff changes, and so must find in Debian's text.
set(changed_juce_VST3_Wrapper.cpp "String magic (CharPointer_UTF8")
set(changed_juce_VST3Common.h "const auto mapping = map[busIndex];")
set(changed_juce_linux_Windowing.cpp "            grabFocus();")

file(REMOVE_RECURSE "${WORK}")

foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    file(READ "${JUCE_MODULES_DIR}/${file}" debians_text)

    foreach(case debians moved)
        set(modules "${WORK}/${name}-${case}/modules")
        set(text "${debians_text}")
        if(case STREQUAL "moved")
            string(FIND "${text}" "${changed_${name}}" at)
            if(at EQUAL -1)
                message(FATAL_ERROR "Debian's ${file} no longer holds \"${changed_${name}}\"")
            endif()
            string(REPLACE "${changed_${name}}" "${changed_${name}} // moved" text "${text}")
        endif()
        file(WRITE "${modules}/${file}" "${text}")

        execute_process(
            COMMAND "${CMAKE_COMMAND}" "-DCASE=${name}-${case}" "-DFILE=${file}" "-DWORK=${WORK}"
                    "-DJUCE_MODULES_DIR=${modules}" -P "${CMAKE_CURRENT_LIST_FILE}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(case STREQUAL "debians")
            if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/${name}-${case}/copies/${file}")
                message(FATAL_ERROR "The patch of ${file} does not apply to Debian's text:\n${output}")
            endif()
            file(READ "${WORK}/${name}-${case}/copies/${file}" copy)
            string(FIND "${copy}" "Patched (Sylvane)" marked)
            if(marked EQUAL -1)
                message(FATAL_ERROR "The patched copy of ${file} holds no patched line")
            endif()
        elseif(result EQUAL 0 OR NOT output MATCHES "which is not the JUCE 7.0.5 text")
            message(FATAL_ERROR "The patch of ${file} did not fail loudly on moved text:\n${output}")
        endif()
    endforeach()
endforeach()

file(REMOVE_RECURSE "${WORK}")
