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
# rounding too.
set(SYLVANE_EXACT_FLOAT_FLAGS -ffp-contract=off)

# The C++ files among the given ones, as absolute paths from the calling folder.
function(_sylvane_compiled_files out)
    set(paths)
    foreach(file IN LISTS ARGN)
        get_filename_component(path "${file}" ABSOLUTE)
        if(path MATCHES "\\.(c|cc|cpp|cxx)$")
            list(APPEND paths "${path}")
        endif()
    endforeach()
    set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# Builds files of ours, compiled by a target, with warnings as errors.
function(sylvane_set_warning_flags target)
    _sylvane_compiled_files(paths ${ARGN})
    if(paths)
        set_property(SOURCE ${paths} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${SYLVANE_WARNING_FLAGS})
    endif()
endfunction()

# Builds files of ours, compiled by a target, with float arithmetic as written;
# given no files, every source the target compiles (a target of ours alone).
function(sylvane_keep_float_arithmetic_exact target)
    if(ARGC EQUAL 1)
        target_compile_options(${target} PRIVATE ${SYLVANE_EXACT_FLOAT_FLAGS})
        return()
    endif()
    _sylvane_compiled_files(paths ${ARGN})
    if(paths)
        set_property(SOURCE ${paths} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${SYLVANE_EXACT_FLOAT_FLAGS})
    endif()
endfunction()

# Adds files of the calling folder to the plug-in's shared code.
function(sylvane_add_sources)
    set(paths)
    foreach(file IN LISTS ARGN)
        get_filename_component(path "${file}" ABSOLUTE)
        list(APPEND paths "${path}")
    endforeach()
    target_sources(Sylvane PRIVATE ${paths})
    sylvane_set_warning_flags(Sylvane ${paths})
    sylvane_keep_float_arithmetic_exact(Sylvane ${paths})
endfunction()

# Both for the sources of ours in a test or tool target that lives in its own
# folder; JUCE's sources (and our patched copies of them) keep their own flags.
function(sylvane_build_as_our_own target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(ours)
    foreach(file IN LISTS sources)
        if(NOT IS_ABSOLUTE "${file}")
            set(file "${dir}/${file}")
        endif()
        if(NOT file MATCHES "/juce_")
            list(APPEND ours "${file}")
        endif()
    endforeach()
    sylvane_set_warning_flags(${target} ${ours})
    sylvane_keep_float_arithmetic_exact(${target} ${ours})
endfunction()
