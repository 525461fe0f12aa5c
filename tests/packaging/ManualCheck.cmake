# A manual page renders without a warning of man (as lintian renders it), has
# the sections a reader looks for, and names every option of PROGRAM --help.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                        ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${MANUAL}
                OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man ${MANUAL}: status ${result}\n${warnings}")
endif()

file(READ ${MANUAL} page)
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO")
    if(NOT page MATCHES "\n\\.SH ${section}\n")
        message(FATAL_ERROR "${MANUAL} has no section ${section}")
    endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help: status ${result}")
endif()
string(REGEX MATCHALL "[ \n,]--?[a-zA-Z][a-z-]*" options "${help}")
list(LENGTH options count)
if(count LESS 3)
    message(FATAL_ERROR "${PROGRAM} --help names only ${count} options")
endif()
foreach(option IN LISTS options)
    string(REGEX REPLACE "^[ \n,]" "" option "${option}")
    string(REPLACE "-" "\\-" roff "${option}")
    string(FIND "${page}" "\\fB${roff}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${MANUAL} does not name ${option} of ${PROGRAM} --help")
    endif()
endforeach()
