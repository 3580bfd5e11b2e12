# Patches of Debian's JUCE 7.0.5 sources (never a downloaded JUCE), applied at
# configure time to copies in the build folder. Each patch is a diff file in
# cmake/juce-patches/, named for the file it changes, with its reason at its
# head; any code it calls is ours, in the plug-in's sources. A diff that does
# not apply exactly (no fuzz: the text to change and its context must be
# Debian's) fails the configure: Debian's JUCE is then not the text it was
# written for.
#
# A patched file is reached through a copy of the module's unit (the .cpp a
# JUCE target compiles, which includes the module's files by relative path).
# In the copies every include of a patched file points at its patched copy, and
# every other include by relative path at Debian's folder; the target then
# compiles the unit's copy in place of Debian's.

find_program(SYLVANE_PATCH_PROGRAM patch REQUIRED)

set(SYLVANE_JUCE_PATCHES_DIR "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
set(SYLVANE_JUCE_COPIES_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# Points the includes in a copied file's text (the variable named text_var) at
# Debian's folder or, for the files in the list named patched_var, at their
# copies. relative_path is the file's own path in Debian's modules folder.
function(_sylvane_point_juce_includes text_var relative_path patched_var)
    get_filename_component(folder "${JUCE_MODULES_DIR}/${relative_path}" DIRECTORY)
    set(text "${${text_var}}")
    string(REGEX MATCHALL "#include [\"<][^\">]+[\">]" includes "${text}")
    list(REMOVE_DUPLICATES includes)

    foreach(include IN LISTS includes)
        string(SUBSTRING "${include}" 9 1 opening)
        string(REGEX REPLACE "^#include .(.*).$" "\\1" name "${include}")

        if(opening STREQUAL "<")
            get_filename_component(path "${JUCE_MODULES_DIR}/${name}" ABSOLUTE)
        else()
            get_filename_component(path "${folder}/${name}" ABSOLUTE)
        endif()

        file(RELATIVE_PATH module_path "${JUCE_MODULES_DIR}" "${path}")
        if(module_path IN_LIST ${patched_var})
            string(REPLACE "${include}" "#include \"${SYLVANE_JUCE_COPIES_DIR}/${module_path}\"" text "${text}")
        elseif(opening STREQUAL "\"" AND EXISTS "${path}")
            string(REPLACE "${include}" "#include \"${path}\"" text "${text}")
        endif()
    endforeach()

    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Writes a copy only when its text changed, so that a re-configure rebuilds nothing.
function(_sylvane_write_juce_copy relative_path text)
    set(copy "${SYLVANE_JUCE_COPIES_DIR}/${relative_path}")
    file(WRITE "${copy}.new" "${text}")
    configure_file("${copy}.new" "${copy}" COPYONLY)
endfunction()

# Writes the patched copy of one of Debian's files, given its path in the
# modules folder and the name of the list of every file patched with it.
function(sylvane_patch_juce_file relative_path patched_var)
    get_filename_component(name "${relative_path}" NAME)
    set(diff "${SYLVANE_JUCE_PATCHES_DIR}/${name}.diff")

    # Debian's files have Windows line ends; file(READ) hands the text over with plain line feeds, as in the diffs.
    file(READ "${JUCE_MODULES_DIR}/${relative_path}" text)
    set(staged "${SYLVANE_JUCE_COPIES_DIR}/staged/${relative_path}")
    file(WRITE "${staged}" "${text}")

    execute_process(
        COMMAND "${SYLVANE_PATCH_PROGRAM}" --batch --forward --quiet --fuzz=0 --no-backup-if-mismatch --reject-file=-
                --input=${diff} "${staged}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${diff} does not apply to ${JUCE_MODULES_DIR}/${relative_path}, which is not the "
                            "JUCE 7.0.5 text it was written for:\n${output}")
    endif()

    file(READ "${staged}" text)
    _sylvane_point_juce_includes(text "${relative_path}" ${patched_var})
    _sylvane_write_juce_copy("${relative_path}" "${text}")
endfunction()

# sylvane_use_patched_juce(<JUCE target> <unit> <patched file>...)
# Paths are relative to Debian's modules folder. The target compiles a copy of
# the unit that includes the patched copies of the files.
function(sylvane_use_patched_juce target unit)
    set(patched ${ARGN})

    foreach(relative_path IN LISTS patched)
        get_filename_component(name "${relative_path}" NAME)
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${SYLVANE_JUCE_PATCHES_DIR}/${name}.diff")
        sylvane_patch_juce_file("${relative_path}" patched)
    endforeach()

    file(READ "${JUCE_MODULES_DIR}/${unit}" text)
    _sylvane_point_juce_includes(text "${unit}" patched)
    _sylvane_write_juce_copy("${unit}" "${text}")

    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${JUCE_MODULES_DIR}/${unit}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's ${target} target does not list ${unit}; the patched copy cannot replace it.")
    endif()
    list(REMOVE_AT sources ${index})
    list(APPEND sources "${SYLVANE_JUCE_COPIES_DIR}/${unit}")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
