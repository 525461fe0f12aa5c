# Runs the command after "--" as a user who has never run the programs:
# HOME is the new, empty folder HOME_DIR and no XDG folder is set, so that
# settings, run records, the trash and caches would all go below it. Fails
# when the command fails or leaves anything there; the folder goes again.
#   cmake -DHOME_DIR=FOLDER -P RunInOwnHome.cmake -- COMMAND [ARG...]
set(command)
set(seen_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
    if(seen_separator)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(seen_separator TRUE)
    endif()
endforeach()
if(NOT HOME_DIR OR NOT command)
    message(FATAL_ERROR "usage: cmake -DHOME_DIR=FOLDER -P RunInOwnHome.cmake -- COMMAND [ARG...]")
endif()

file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(ENV{HOME} "${HOME_DIR}")
foreach(variable XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME)
    unset(ENV{${variable}})
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE result)

file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${HOME_DIR}" "${HOME_DIR}/*")
file(REMOVE_RECURSE "${HOME_DIR}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the command ended with ${result}")
endif()
if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "the command left this in its home folder:\n  ${names}")
endif()
