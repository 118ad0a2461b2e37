# Cortex-M builds: `size_report` prints flash (text + data) and RAM (data + bss) of every
# target module of this build; scripts/arm-size.sh prints the table across the CPUs.
get_property(_modules GLOBAL PROPERTY TARGET_MODULES)
set(_lines "")
foreach(m IN LISTS _modules)
  string(APPEND _lines "${m}\t$<TARGET_FILE:${m}>\n")
endforeach()
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/target_modules.txt" CONTENT "${_lines}")
add_custom_target(size_report
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/arm-size.sh" "${CMAKE_BINARY_DIR}"
  DEPENDS ${_modules}
  USES_TERMINAL
  COMMENT "Flash and RAM of the target modules (${TARGET_CPU})")
