# A minimal patch of JUCE's X11 window peer, applied at configure time to a
# copy of Debian's JUCE 7.0.5 source (never a downloaded JUCE). Linux only:
# the file is X11's, and no other platform compiles it.
#
# Why: on every mouse press in a window JUCE brings that window's peer to the
# front and makes it active: XWindowSystem::handleButtonPressEvent calls
# LinuxComponentPeer::toFront (true), and so does a click on any component
# marked to come to the front on a click (the VST3 wrapper marks the editor's
# top-level component so). LinuxComponentPeer::toFront then calls grabFocus(),
# that is XSetInputFocus on the peer's own X window, whatever its components
# want. For a plug-in's editor embedded in a host's window, every key after a
# click in the editor then goes to the plug-in's window, where no component
# wants it, and is lost to the host: the space bar no longer starts the host's
# transport until the user clicks the host's own window. Our components cannot
# stop it; the native focus is taken before any of them sees the click.
#
# The patch: an embedded peer (one made inside a parent window the host gave)
# does not take the native focus when it is brought to the front. Everything
# else stays: a component that wants the keys still takes them (JUCE's
# Component::grabKeyboardFocus asks the peer for the native focus itself, as
# the Save prompt's field and the preset list do), and top-level windows keep
# JUCE's behaviour. Giving the focus back when such a component closes is
# ours: framework/ui/HostFocusReturn.h.
#
# Seen by hand in Ardour 7.3 (Debian's package, on Xvfb with twm, the dummy
# audio backend): Ardour keeps its focus on a 1x1 input-only child of the
# plug-in window's top level (GTK's focus window), beside the socket that
# holds the view. With the patch the focus stays on that window after clicks
# on the Mix knob, the Infinite switch, a box and the background, and the space
# bar starts and stops Ardour's transport. (Without it JUCE's press handler
# sets the focus on the view's own window; the hosted keys test shows that.)
# The Save prompt takes the focus while it is shown (the typed name is saved)
# and hands it back to Ardour's window when Return or Escape closes it.
#
# How: juce_gui_basics.cpp (the module's unit, which includes the native files
# by relative path) is copied into the build folder with its relative includes
# pointed at Debian's module folder, except the windowing file, which is
# included from a patched copy beside it; the replacements below fail the
# configure loudly when the text to patch is not found (another JUCE version),
# and every target that compiles juce_gui_basics compiles the copy instead of
# Debian's unit.

include("${CMAKE_CURRENT_LIST_DIR}/JucePatchSupport.cmake")

function(sylvane_use_patched_linux_windowing)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()

    set(module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(original_unit "${module}/juce_gui_basics.cpp")
    set(copy_root "${CMAKE_BINARY_DIR}/juce-patched/juce_gui_basics")

    file(READ "${module}/native/juce_linux_Windowing.cpp" windowing)
    file(READ "${original_unit}" unit)

    # Debian's files have Windows line ends; file(READ) hands them over as plain line feeds.
    set(nl "\n")

    set(old_front
        "            setVisible (true);${nl}            grabFocus();${nl}")
    set(new_front
        "            setVisible (true);${nl}${nl}            // Patched (Sylvane): an embedded peer leaves the native focus where the host has it; a component${nl}            // that wants the keys takes them through Component::grabKeyboardFocus. See cmake/PatchedJuceLinuxWindowing.cmake.${nl}            if (parentWindow == 0)${nl}                grabFocus();${nl}")

    set(windowing_include "#include \"native/juce_linux_Windowing.cpp\"")

    set(explanation cmake/PatchedJuceLinuxWindowing.cmake)
    sylvane_require_patch_text("${windowing}" "${old_front}" "X11 window peer (front)"
                               "${module}/native/juce_linux_Windowing.cpp" ${explanation})
    sylvane_require_patch_text("${unit}" "${windowing_include}" "X11 window peer (include)" "${original_unit}" ${explanation})

    string(REPLACE "${old_front}" "${new_front}" windowing "${windowing}")

    # The unit's own includes resolve from Debian's module folder; only the windowing file comes from beside the copy.
    string(REPLACE "#include \"" "#include \"${module}/" unit "${unit}")
    string(REPLACE "#include \"${module}/native/juce_linux_Windowing.cpp\"" "${windowing_include} // Patched (Sylvane): the copy beside this file."
           unit "${unit}")
    set(unit "// Patched (Sylvane): Debian's unit with the X11 window peer from a patched copy; see cmake/PatchedJuceLinuxWindowing.cmake.${nl}${unit}")

    # Written only when different, so a re-configure does not rebuild the module.
    foreach(copy "native/juce_linux_Windowing.cpp:windowing" "juce_gui_basics.cpp:unit")
        string(REPLACE ":" ";" copy "${copy}")
        list(GET copy 0 path)
        list(GET copy 1 variable)
        file(WRITE "${copy_root}/${path}.new" "${${variable}}")
        configure_file("${copy_root}/${path}.new" "${copy_root}/${path}" COPYONLY)
    endforeach()

    sylvane_replace_juce_source(juce_gui_basics "${original_unit}" "${copy_root}/juce_gui_basics.cpp")
endfunction()
