# add_project_test(name SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest program; its cases are registered with CTest one by one.
find_package(GTest REQUIRED)
include(GoogleTest)

function(add_project_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                        project_warnings)
  # Shared test support (testing/fuzz/fuzz_replay.h, ...).
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/testing")
  target_compile_definitions(${name} PRIVATE
    TESTDATA_DIR="${TESTDATA_DIR}"
    SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GUI_INCLUDE_DIR="${PROJECT_SOURCE_DIR}/GUI/include")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                       PROPERTIES LABELS "${T_LABELS}")
endfunction()
