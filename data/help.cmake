# The Windows program's help file, Lorvane.chm, compiled from the help page by Free Pascal's
# chmcmd (scripts/build-windows-deps.sh --program puts it into the dependency prefix).
if(WIN32)
  find_program(LORVANE_CHMCMD chmcmd PATHS ${LORVANE_WIN_DEPS}/bin NO_CMAKE_FIND_ROOT_PATH)
  if(LORVANE_CHMCMD)
    set(help_work ${CMAKE_CURRENT_BINARY_DIR}/help)
    set(help_project ${PROJECT_SOURCE_DIR}/src/app/windows/Lorvane.hhp)
    set(help_page ${CMAKE_CURRENT_SOURCE_DIR}/program/Lorvane.html)
    file(MAKE_DIRECTORY ${help_work})
    add_custom_command(OUTPUT ${LORVANE_PROGRAM_DIR}/Lorvane.chm
        COMMAND ${CMAKE_COMMAND} -E copy ${help_project} ${help_page} ${help_work}
        COMMAND ${LORVANE_CHMCMD} Lorvane.hhp
        COMMAND ${CMAKE_COMMAND} -E copy ${help_work}/Lorvane.chm ${LORVANE_PROGRAM_DIR}/Lorvane.chm
        WORKING_DIRECTORY ${help_work}
        DEPENDS ${help_project} ${help_page}
        COMMENT "Help file Lorvane.chm"
        VERBATIM)
    list(APPEND LORVANE_PROGRAM_FILES ${LORVANE_PROGRAM_DIR}/Lorvane.chm)
  else()
    message(STATUS "No chmcmd under ${LORVANE_WIN_DEPS}/bin: the program folder has no Lorvane.chm")
  endif()
endif()
