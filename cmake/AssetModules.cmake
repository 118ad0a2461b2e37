# For a firmware project that builds target modules from the installed package:
#   include("${AssetToolchain_MODULES_DIR}/cmake/AssetModules.cmake")
#   add_subdirectory("${AssetToolchain_MODULES_DIR}/GUI/Core/qrmaker" qrmaker)
# The helpers the modules' CMakeLists call, with the core's headers of the package. The
# modules' own tests stay in the tool chain's tree.
include("${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/Subdirs.cmake")
if(NOT TARGET gui_include)
  add_library(gui_include INTERFACE)
  target_link_libraries(gui_include INTERFACE AssetToolchain::gui_include)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/TargetModule.cmake")
