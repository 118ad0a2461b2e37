# Runs one asset program for a build step and fails the step with the program's own message.
#
#   cmake -DTOOL=<program> -DWORK=<folder> -DOUTPUT=<file> [-DCOPY_FROM=<src> -DCOPY_TO=<dst>]
#         -P AssetRun.cmake -- <arguments>...
#
# The programs write their log and error files into the working directory and read the
# user's settings, so every step gets a folder of its own (parallel steps never share a log)
# and empty settings (a firmware build must not depend on who runs it).
set(_args "")
set(_seen FALSE)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${_last})
  if(_seen)
    list(APPEND _args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(_seen TRUE)
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/settings.ini" "")
if(COPY_FROM)
  file(COPY_FILE "${COPY_FROM}" "${COPY_TO}")
endif()
set(ENV{PIXMOLD_SETTINGS} "${WORK}/settings.ini")
set(ENV{GLYPHMOLD_SETTINGS} "${WORK}/settings.ini")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{XDG_STATE_HOME} "${WORK}/state")

execute_process(COMMAND "${TOOL}" ${_args}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)

if(_rc EQUAL 0 AND (NOT OUTPUT OR EXISTS "${OUTPUT}"))
  file(REMOVE_RECURSE "${WORK}")
  return()
endif()
# The programs report in different places: standard error, a log file beside them, an error
# file with a time stamp, or the log under the state folder. Show all of it.
set(_text "${_err}${_out}")
file(GLOB_RECURSE _logs "${WORK}/*.log" "${WORK}/*.err")
string(REPLACE "\r" "" _text "${_text}")
foreach(f IN LISTS _logs)
  file(READ "${f}" _log)
  # Error files stamp each message with a time line; the message alone is enough here, and
  # only once when the program also printed it.
  string(REPLACE "\r" "" _log "${_log}")
  string(REGEX REPLACE "(^|\n)\\* [0-9-]+, [0-9:]+\n" "\\1" _log "${_log}")
  string(STRIP "${_log}" _log)
  string(FIND "${_text}" "${_log}" _at)
  if(NOT _log STREQUAL "" AND _at EQUAL -1)
    string(APPEND _text "\n${_log}")
  endif()
endforeach()
string(STRIP "${_text}" _text)
if(_text STREQUAL "")
  set(_text "no message")
endif()
if(OUTPUT)
  file(REMOVE "${OUTPUT}")
endif()
get_filename_component(_name "${TOOL}" NAME)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${_name} failed (exit code ${_rc}): ${_text}")
else()
  message(FATAL_ERROR "${_name} wrote no ${OUTPUT}: ${_text}")
endif()
