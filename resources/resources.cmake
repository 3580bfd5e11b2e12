# Files compiled into the plug-in as binary data, in resource-table order: the
# icon font, the logo, the 29 factory presets (alphabetical: their order is the
# host's program list), the two weights of the interface typeface and the three
# About-panel icons. Paths are relative to this folder.
#
# After include(), SYLVANE_RESOURCE_PATHS holds the same files as absolute
# paths, ready for juce_add_binary_data (SOURCES ${SYLVANE_RESOURCE_PATHS}).
# Note that juce_add_binary_data reruns juceaide only when this list changes,
# not when a file's content does; touch this file after regenerating assets.

set(SYLVANE_RESOURCE_FILES
    "fonts/SylvaneIcons.ttf"
    "images/main-logo.svg"
    "presets/Animated Atmosphere.vltn"
    "presets/Blurred Edges.vltn"
    "presets/Concomitance.vltn"
    "presets/Echoing Reflections.vltn"
    "presets/Ensemble.vltn"
    "presets/Evaporating Cloud.vltn"
    "presets/Flurry Flange.vltn"
    "presets/Fluttering Flow.vltn"
    "presets/Fuzzy Replica.vltn"
    "presets/Glacial Build.vltn"
    "presets/Hazy Delay.vltn"
    "presets/High-Mid Flutter.vltn"
    "presets/Imaginary Imbalance.vltn"
    "presets/Limitless Linger.vltn"
    "presets/Midrange Tail.vltn"
    "presets/Mist.vltn"
    "presets/Moving Resonances (Out of Phase).vltn"
    "presets/Permeation.vltn"
    "presets/Reasonable Reverb.vltn"
    "presets/Reverberant Rust.vltn"
    "presets/Ringing Ripple.vltn"
    "presets/Short Reverse.vltn"
    "presets/Smeared Echo.vltn"
    "presets/Standing Waves.vltn"
    "presets/Succinct Space.vltn"
    "presets/Time Oddity.vltn"
    "presets/Warped Shadows.vltn"
    "presets/Wider Than Nothing.vltn"
    "presets/Wobbly Flicker.vltn"
    "fonts/PTRootUIVFTweaks-Bold.ttf"
    "fonts/PTRootUIVFTweaks-News.ttf"
    "images/literature.svg"
    "images/mail.svg"
    "images/www.svg"
)

list(TRANSFORM SYLVANE_RESOURCE_FILES PREPEND "${CMAKE_CURRENT_LIST_DIR}/"
     OUTPUT_VARIABLE SYLVANE_RESOURCE_PATHS)
