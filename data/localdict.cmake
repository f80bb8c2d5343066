# The demo local dictionary: LocalDict/demo.db in the program folder, built from the SQL
# and accounts under localdict/. Until all four source files exist nothing is built.
set(localdict_dir ${CMAKE_CURRENT_SOURCE_DIR}/localdict)
set(localdict_sources ${localdict_dir}/schema.sql ${localdict_dir}/apex.sql ${localdict_dir}/demo.sql)
set(localdict_accounts ${localdict_dir}/passwords.txt)
set(localdict_complete TRUE)
foreach(f ${localdict_sources} ${localdict_accounts})
  if(NOT EXISTS ${f})
    set(localdict_complete FALSE)
  endif()
endforeach()
if(localdict_complete)
  set(localdict_db ${LORVANE_PROGRAM_DIR}/LocalDict/demo.db)
  add_custom_command(OUTPUT ${localdict_db}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LORVANE_PROGRAM_DIR}/LocalDict
      COMMAND lorvane_localdict_build ${localdict_db} ${localdict_accounts} ${localdict_sources}
      DEPENDS lorvane_localdict_build ${localdict_sources} ${localdict_accounts}
      COMMENT "Demo local dictionary")
  list(APPEND LORVANE_PROGRAM_FILES ${localdict_db})
else()
  message(STATUS "Local dictionary sources not complete under ${localdict_dir}: no demo dictionary")
endif()
