# add_target_module(name [STANDALONE] SYMBOLS prefix... SOURCES ...)
# A target-side object module: embedded C++ (no exceptions, no RTTI), C API.
# Modules that are not STANDALONE compile against the core's headers in GUI/include.
# Every module is listed in the global property TARGET_MODULES for the size report.
# SYMBOLS names the prefixes (or whole names) of every global symbol the module defines:
# firmware links all modules with the application, so Cortex-M builds fail on any other.
set(TARGET_MODULE_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(TARGET_MODULE_FLAGS -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections
    -fno-threadsafe-statics)

function(add_target_module name)
  cmake_parse_arguments(M "STANDALONE" "" "SOURCES;SYMBOLS" ${ARGN})
  if(NOT M_SYMBOLS)
    message(FATAL_ERROR "add_target_module(${name}): name the prefixes of its global symbols "
                        "with SYMBOLS (for example SYMBOLS GUI_QR_)")
  endif()
  add_library(${name} STATIC ${M_SOURCES})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${TARGET_MODULE_FLAGS}>)
  target_link_libraries(${name} PRIVATE project_warnings)
  if(NOT M_STANDALONE)
    target_link_libraries(${name} PUBLIC gui_include)
  endif()
  set_property(GLOBAL APPEND PROPERTY TARGET_MODULES ${name})
  if(CMAKE_CROSSCOMPILING)
    find_program(ARM_NM NAMES arm-none-eabi-nm REQUIRED)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND "${TARGET_MODULE_CMAKE_DIR}/check-exported-symbols.sh" "${ARM_NM}"
              "$<TARGET_FILE:${name}>" ${M_SYMBOLS}
      VERBATIM)
  endif()
endfunction()

# Plain test programs that run on the host and on the emulated Cortex-M4.
include("${CMAKE_CURRENT_LIST_DIR}/../testing/qemu/QemuTest.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../testing/audiocheck/AudioModule.cmake")
