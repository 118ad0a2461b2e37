# add_present_subdirectories(dir ...): adds each listed folder that has a CMakeLists.txt,
# so a component can be added or left out without touching its parent. A listed folder
# without one is reported with a warning rather than skipped silently: a typo in a list
# would otherwise drop a module unnoticed, while a module that is planned but not written
# yet must not break the build of the others.
function(add_present_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    else()
      message(WARNING "${CMAKE_CURRENT_SOURCE_DIR}: listed folder '${dir}' has no CMakeLists.txt; skipped")
    endif()
  endforeach()
endfunction()
