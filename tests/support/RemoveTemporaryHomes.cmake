# Removes the temporary HOME folders left below SCRATCH once every test has run. Each test process removes its
# own when it ends; this catches what a process it started wrote there afterwards.
file(GLOB homes LIST_DIRECTORIES true "${SCRATCH}/home-*")
list(LENGTH homes count)
if(count GREATER 0)
    message(STATUS "Removing ${count} temporary home folder(s) written after their test ended")
    file(REMOVE_RECURSE ${homes})
endif()
