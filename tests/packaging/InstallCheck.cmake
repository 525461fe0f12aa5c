# Installs the build into PREFIX and checks that every file is in its place.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/tessary bin/tessary-copy share/applications/tessary.desktop
             share/icons/hicolor/scalable/apps/tessary.svg share/man/man1/tessary-copy.1
             share/bash-completion/completions/tessary-copy)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
