# add_qemu_test(name SOURCES ... [LIBS ...] [TIMEOUT seconds] [EXPECT_EXIT code])
# A plain test program (see plaintest.h) registered with CTest. Host builds run it
# natively; the Cortex-M4 cross build links it with the start-up code, the board's linker
# script and the semihosting C library and runs it on qemu-system-arm -M mps2-an386.
# Other cross builds only compile it. The exit code is the test result; with EXPECT_EXIT
# the test passes only when the program ends with exactly that code.
set(QEMU_TEST_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The board program: start-up code, linker script, semihosting C library.
function(_add_qemu_elf name sources libs)
  add_executable(${name} ${sources} "${QEMU_TEST_DIR}/startup.c")
  target_link_libraries(${name} PRIVATE ${libs} project_warnings)
  target_include_directories(${name} PRIVATE "${QEMU_TEST_DIR}")
  target_compile_options(${name} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>)
  target_link_options(${name} PRIVATE -T "${QEMU_TEST_DIR}/mps2-an386.ld"
    --specs=rdimon.specs -nostartfiles -Wl,--gc-sections)
  set_target_properties(${name} PROPERTIES SUFFIX ".elf"
    LINK_DEPENDS "${QEMU_TEST_DIR}/mps2-an386.ld")
endfunction()

function(add_qemu_test name)
  cmake_parse_arguments(Q "" "TIMEOUT;EXPECT_EXIT" "SOURCES;LIBS" ${ARGN})
  if(NOT Q_TIMEOUT)
    set(Q_TIMEOUT 60)
  endif()
  set(expect "")
  if(NOT "${Q_EXPECT_EXIT}" STREQUAL "")
    set(expect "${QEMU_TEST_DIR}/expect-exit.sh" ${Q_EXPECT_EXIT})
  endif()
  if(CMAKE_CROSSCOMPILING)
    _add_qemu_elf(${name} "${Q_SOURCES}" "${Q_LIBS}")
    if(TARGET_CPU STREQUAL "cortex-m4" AND QEMU_SYSTEM_ARM)
      add_test(NAME ${name}
               COMMAND ${expect} "${QEMU_TEST_DIR}/run-qemu.sh" $<TARGET_FILE:${name}>
                       ${Q_TIMEOUT})
      set_tests_properties(${name} PROPERTIES TIMEOUT ${Q_TIMEOUT} LABELS qemu
        ENVIRONMENT "QEMU_SYSTEM_ARM=${QEMU_SYSTEM_ARM}")
    endif()
  elseif(BUILD_TESTING)
    add_executable(${name} ${Q_SOURCES})
    target_link_libraries(${name} PRIVATE ${Q_LIBS} project_warnings)
    target_include_directories(${name} PRIVATE "${QEMU_TEST_DIR}")
    add_test(NAME ${name} COMMAND ${expect} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${Q_TIMEOUT} LABELS plain)
  endif()
endfunction()

# add_qemu_program(name SOURCES ... [LIBS ...])
# A program for the emulated Cortex-M4 that is not a test (instruction counts of
# benchmarks, see insncount.h and scripts/qemu-insn-count.sh). Built only in the arm-m4
# cross build.
function(add_qemu_program name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING OR NOT TARGET_CPU STREQUAL "cortex-m4")
    return()
  endif()
  _add_qemu_elf(${name} "${Q_SOURCES}" "${Q_LIBS}")
endfunction()
