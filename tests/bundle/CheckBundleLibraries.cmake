# The bundle's shared object must run on a user's machine that has none of the
# libraries it links statically (Expat), and must keep their symbols to itself:
# a host process that has another Expat loaded must neither answer our calls nor
# have its own answered by ours.
#   cmake -DBUNDLE=<path to Sylvane.vst3> -P CheckBundleLibraries.cmake

file(GLOB SO "${BUNDLE}/Contents/*-linux/*.so")
if(NOT SO)
    message(FATAL_ERROR "No shared object in ${BUNDLE}")
endif()

execute_process(COMMAND ldd "${SO}" OUTPUT_VARIABLE needed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd failed on ${SO}")
endif()
if(needed MATCHES "libexpat")
    message(FATAL_ERROR "The bundle needs Expat's shared library:\n${needed}")
endif()

execute_process(COMMAND nm -D --defined-only "${SO}" OUTPUT_VARIABLE exported RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${SO}")
endif()
string(REGEX MATCHALL "[^\n]* XML_[A-Za-z]+" leaked "${exported}")
if(leaked)
    message(FATAL_ERROR "The bundle exports Expat's symbols: ${leaked}")
endif()
message(STATUS "${SO}: no Expat library needed, no Expat symbol exported")
