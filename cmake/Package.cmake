# The installable package: the three programs, the core's headers, the target modules'
# sources, and the CMake functions that turn images, fonts and texts into C files of a
# firmware target (find_package(AssetToolchain)). `cpack -G DEB` makes a Debian package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Inside this tree the functions use the programs being built.
add_executable(AssetToolchain::pixmold ALIAS pixmold)
add_executable(AssetToolchain::glyphmold ALIAS glyphmold)
add_executable(AssetToolchain::textmold ALIAS textmold)
add_library(AssetToolchain::gui_include ALIAS gui_include)
include(AssetFunctions)

set(ASSET_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/AssetToolchain")
set(ASSET_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/AssetToolchain")
set(ASSET_MODULES_DIR "${CMAKE_INSTALL_DATADIR}/AssetToolchain/modules")

install(TARGETS pixmold glyphmold textmold EXPORT AssetToolchainTargets
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(EXPORT AssetToolchainTargets NAMESPACE AssetToolchain::
        DESTINATION "${ASSET_CMAKE_DIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/GUI/include/" DESTINATION "${ASSET_INCLUDE_DIR}")

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/AssetToolchainConfig.cmake.in"
  "${CMAKE_CURRENT_BINARY_DIR}/AssetToolchainConfig.cmake"
  INSTALL_DESTINATION "${ASSET_CMAKE_DIR}"
  PATH_VARS ASSET_INCLUDE_DIR ASSET_MODULES_DIR ASSET_CMAKE_DIR)
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/AssetToolchainConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion ARCH_INDEPENDENT)
install(FILES
  "${CMAKE_CURRENT_BINARY_DIR}/AssetToolchainConfig.cmake"
  "${CMAKE_CURRENT_BINARY_DIR}/AssetToolchainConfigVersion.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/AssetFunctions.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/AssetRun.cmake"
  "${CMAKE_CURRENT_LIST_DIR}/toolchain-arm-none-eabi.cmake"
  DESTINATION "${ASSET_CMAKE_DIR}")

# Target modules: sources and CMakeLists (tests, benchmarks and fuzzers stay in the tree),
# with the CMake helpers their CMakeLists call.
set(_module_excludes PATTERN tests EXCLUDE PATTERN bench EXCLUDE PATTERN fuzz EXCLUDE
    PATTERN Sim EXCLUDE PATTERN include EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/GUI" "${PROJECT_SOURCE_DIR}/ZP_Widgets"
        "${PROJECT_SOURCE_DIR}/lib_pdm2pcm" "${PROJECT_SOURCE_DIR}/audio"
        DESTINATION "${ASSET_MODULES_DIR}" ${_module_excludes})
install(FILES "${PROJECT_SOURCE_DIR}/cmake/TargetModule.cmake"
        "${PROJECT_SOURCE_DIR}/cmake/Subdirs.cmake" "${PROJECT_SOURCE_DIR}/cmake/Warnings.cmake"
        "${CMAKE_CURRENT_LIST_DIR}/AssetModules.cmake"
        DESTINATION "${ASSET_MODULES_DIR}/cmake")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/cmake/check-exported-symbols.sh"
        DESTINATION "${ASSET_MODULES_DIR}/cmake")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/testing/qemu" "${PROJECT_SOURCE_DIR}/testing/audiocheck"
        DESTINATION "${ASSET_MODULES_DIR}/testing" USE_SOURCE_PERMISSIONS)

set(CPACK_PACKAGE_NAME "asset-toolchain")
set(CPACK_PACKAGE_VENDOR "Brenlo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Image, font and text converters for embedded GUI firmware, with CMake functions")
set(CPACK_PACKAGE_CONTACT "Brenlo embedded graphics tools <tools@brenlo.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)

if(BUILD_TESTING)
  add_test(NAME asset_package
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/tests/package_test.sh" "${CMAKE_BINARY_DIR}"
                   "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/package_test")
  set_tests_properties(asset_package PROPERTIES LABELS package TIMEOUT 900 RUN_SERIAL TRUE)
endif()
