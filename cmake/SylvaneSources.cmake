# Our own sources build with warnings as errors; JUCE's module sources, compiled
# into the same targets, keep their own flags.
set(SYLVANE_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wunused -Wnull-dereference -Wdouble-promotion -Wformat=2
    # JUCE's headers are not ours to fix: read them as system headers, which
    # GCC prefers over the plain include path JUCE's targets add. Each is one
    # joined word: CMake folds repeated options, which would drop a second
    # "-isystem" and hand its folder to the compiler as an input file.
    "-isystem${JUCE_MODULES_DIR}"
    "-isystem${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")

# Float arithmetic evaluated as written. The reference renders hold every
# output bit of the engine, on every instruction-set target and in the portable
# build alike; that holds only while no multiply and add are contracted into a
# fused multiply-add, which rounds once where the source rounds twice. GCC
# contracts by default wherever the target has one (aarch64 always, x86 once
# FMA is enabled), and the compensated sums of the size smoothing rely on each
# rounding too. Our own sources get these with the warning flags.
set(SYLVANE_FLOAT_FLAGS -ffp-contract=off)

function(sylvane_set_warning_flags)
    foreach(file IN LISTS ARGN)
        get_filename_component(path "${file}" ABSOLUTE)
        if(path MATCHES "\\.(c|cc|cpp|cxx)$")
            set_source_files_properties("${path}" TARGET_DIRECTORY Sylvane
                PROPERTIES COMPILE_OPTIONS "${SYLVANE_WARNING_FLAGS};${SYLVANE_FLOAT_FLAGS}")
        endif()
    endforeach()
endfunction()

# Adds files of the calling folder to the plug-in's shared code.
function(sylvane_add_sources)
    set(paths)
    foreach(file IN LISTS ARGN)
        get_filename_component(path "${file}" ABSOLUTE)
        list(APPEND paths "${path}")
    endforeach()
    target_sources(Sylvane PRIVATE ${paths})
    sylvane_set_warning_flags(${paths})
endfunction()

# Same flags for test and tool targets that live in their own folders.
function(sylvane_add_target_warnings target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(file IN LISTS sources)
        if(NOT IS_ABSOLUTE "${file}")
            set(file "${dir}/${file}")
        endif()
        if(file MATCHES "\\.(c|cc|cpp|cxx)$" AND NOT file MATCHES "/juce_")
            set_source_files_properties("${file}" TARGET_DIRECTORY ${target}
                PROPERTIES COMPILE_OPTIONS "${SYLVANE_WARNING_FLAGS};${SYLVANE_FLOAT_FLAGS}")
        endif()
    endforeach()
endfunction()
