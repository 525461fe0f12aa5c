# Installs the build into PREFIX and checks that every file is in its place.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(files bin/tessary bin/tessary-copy share/applications/${APP_ID}.desktop
          share/metainfo/${APP_ID}.metainfo.xml share/icons/hicolor/scalable/apps/tessary.svg
          share/man/man1/tessary.1.gz share/man/man1/tessary-copy.1.gz
          share/bash-completion/completions/tessary-copy share/doc/tessary/copyright
          share/doc/tessary/changelog.gz)
foreach(size 16 32 48 64 128 256)
    list(APPEND files share/icons/hicolor/${size}x${size}/apps/tessary.png)
endforeach()
foreach(domain default dialogs units classlib)
    list(APPEND files share/locale/de/LC_MESSAGES/tessary-${domain}.mo)
endforeach()
foreach(file IN LISTS files)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# A PNG icon is as large as the folder it is in says.
foreach(size 16 256)
    file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tessary.png header
         OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "the ${size} pixel icon is ${width}x${height}")
    endif()
endforeach()
