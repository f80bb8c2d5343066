# Build habits shared by every target of ours.

# Warnings for our own code only.
function(lorvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(LORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports false -Wrestrict warnings on inlined std::string concatenation at -O2.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
endfunction()

# A logic library: no Qt Widgets.
function(lorvane_logic_library name)
  add_library(${name} STATIC)
  lorvane_warnings(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Strict string crossings for everything that touches Qt.
function(lorvane_qt_defines target)
  target_compile_definitions(${target} PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                              QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
endfunction()

# A widget library beside a logic library. Without the GUI (a logic-only cross-build)
# it stays an unbuilt placeholder, so that folders can still add their sources to it.
function(lorvane_ui_library name logic)
  if(NOT LORVANE_GUI)
    set(empty ${CMAKE_BINARY_DIR}/ui_placeholder.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "// Stands in for the widget sources of a build without the GUI.\n")
    endif()
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${empty})
    return()
  endif()
  add_library(${name} STATIC)
  lorvane_warnings(${name})
  lorvane_qt_defines(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${logic} Qt6::Widgets)
endfunction()

# One test executable: lorvane_test(NAME x SOURCES a.cpp ... LIBS core ... [PROPERTIES ctest properties])
# Each test case becomes a CTest test; widget tests run offscreen.
function(lorvane_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT LORVANE_GUI AND T_LIBS MATCHES "_ui|Qt6::")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  lorvane_manifest(${T_NAME})
  lorvane_warnings(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                              AUTOMOC ${LORVANE_GUI})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
      LORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      LORVANE_PROGRAM_DIR="${LORVANE_PROGRAM_DIR}"
      LORVANE_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Under wine every window lives on one desktop: widget tests run one at a time, or they
  # take each other's focus.
  set(desktop_lock "")
  if(WIN32 AND T_LIBS MATCHES "_ui|Qt6::")
    set(desktop_lock RESOURCE_LOCK desktop)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${desktop_lock} ${T_PROPERTIES})
endfunction()

# The Windows build: every executable carries the application manifest (UTF-8 code page,
# long paths, the true system version); the program adds its version record.
if(WIN32)
  enable_language(RC)
  set(LORVANE_MANIFEST ${PROJECT_SOURCE_DIR}/src/app/windows/lorvane.manifest)
  set(LORVANE_MANIFEST_RC ${PROJECT_BINARY_DIR}/generated/manifest.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/manifest.rc.in ${LORVANE_MANIFEST_RC} @ONLY)
  set_source_files_properties(${LORVANE_MANIFEST_RC} PROPERTIES OBJECT_DEPENDS ${LORVANE_MANIFEST})
endif()

function(lorvane_manifest target)
  if(WIN32)
    target_sources(${target} PRIVATE ${LORVANE_MANIFEST_RC})
  endif()
endfunction()
