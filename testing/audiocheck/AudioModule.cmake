# add_audio_module(name PREFIX p SYMBOLS prefix... SOURCES ... CHECKS ... [DIV_FLOAT_EXEMPT regex])
#
# A stand-alone audio module with sources in src/ and one table of checks (CHECKS) that two
# programs run: tests/<p>_test.cpp under GoogleTest on the host, and tests/<p>_main.cpp as a
# plain program (natively on the host, on the emulated Cortex-M4 in the arm-m4 build).
# Cortex-M0+ has neither a division instruction nor an FPU: that build fails when the
# module calls a run-time helper for either, outside the functions DIV_FLOAT_EXEMPT names.
# bench/<p>_bench.cpp is the module's Google Benchmark program.
set(AUDIO_CHECK_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(add_audio_module name)
  cmake_parse_arguments(A "" "PREFIX;DIV_FLOAT_EXEMPT" "SOURCES;CHECKS;SYMBOLS" ${ARGN})
  add_target_module(${name} STANDALONE SYMBOLS ${A_SYMBOLS} SOURCES ${A_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/src")

  if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
    add_project_test(${name}_test SOURCES tests/${A_PREFIX}_test.cpp ${A_CHECKS} LIBS ${name})
    target_compile_definitions(${name}_test PRIVATE AUDIO_CHECK_GTEST)
    target_include_directories(${name}_test PRIVATE "${AUDIO_CHECK_DIR}")
  endif()
  add_qemu_test(${name}_plain SOURCES tests/${A_PREFIX}_main.cpp ${A_CHECKS} LIBS ${name}
                TIMEOUT 300)
  if(TARGET ${name}_plain)
    target_include_directories(${name}_plain PRIVATE "${AUDIO_CHECK_DIR}")
  endif()

  if(CMAKE_CROSSCOMPILING AND TARGET_CPU STREQUAL "cortex-m0plus")
    find_program(ARM_OBJDUMP NAMES arm-none-eabi-objdump)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND "${AUDIO_CHECK_DIR}/check-no-div-float.sh" "${ARM_OBJDUMP}"
              "$<TARGET_FILE:${name}>" ${A_DIV_FLOAT_EXEMPT}
      VERBATIM)
  endif()

  if(BUILD_BENCHMARKS AND NOT CMAKE_CROSSCOMPILING)
    add_executable(${name}_bench bench/${A_PREFIX}_bench.cpp)
    target_link_libraries(${name}_bench PRIVATE ${name} benchmark::benchmark project_warnings)
  endif()
endfunction()
