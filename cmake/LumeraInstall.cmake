# lumera_install_device_program(TARGET NAME)
# Installs the target's program into LUMERA_INSTALLED_PROGRAMS_DIR under its device name
# (Lumera.exe, ...), stripped when the install strips (cmake --install --strip, cpack), as
# install(TARGETS) would strip it.
function(lumera_install_device_program target name)
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${LUMERA_INSTALLED_PROGRAMS_DIR} RENAME ${name})
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LUMERA_INSTALLED_PROGRAMS_DIR}/${name}\")
        endif()
    ")
endfunction()
