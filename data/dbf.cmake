# Empty hit tables LSTBL1.DAT and LSTBL2.DAT of every workspace, written by a
# small generator that uses the program's own table layer.
add_executable(lorvane_mkhittables ${PROJECT_SOURCE_DIR}/src/search/hits/tool/MakeHitTables.cpp)
lorvane_manifest(lorvane_mkhittables)
lorvane_warnings(lorvane_mkhittables)
target_link_libraries(lorvane_mkhittables PRIVATE search)
set_target_properties(lorvane_mkhittables PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

foreach(n RANGE 1 9)
  set(ws ${LORVANE_PROGRAM_DIR}/LPrj/${n})
  add_custom_command(OUTPUT ${ws}/LSTBL1.DAT ${ws}/LSTBL2.DAT
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:lorvane_mkhittables> ${ws}
      DEPENDS lorvane_mkhittables
      COMMENT "Empty hit tables of workspace ${n}"
      VERBATIM)
  list(APPEND LORVANE_PROGRAM_FILES ${ws}/LSTBL1.DAT ${ws}/LSTBL2.DAT)
endforeach()
