# The CMake package that `cmake --install` writes beside the libraries, so that a host needs only
#   find_package(Torvane)
#   target_link_libraries(host PRIVATE Torvane::Torvane)
include(CMakePackageConfigHelpers)
set(TORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Torvane)
install(EXPORT TorvaneTargets NAMESPACE Torvane:: DESTINATION ${TORVANE_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TorvaneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TorvaneConfig.cmake INSTALL_DESTINATION ${TORVANE_INSTALL_CMAKEDIR})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TorvaneConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TorvaneConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/TorvaneConfigVersion.cmake
  DESTINATION ${TORVANE_INSTALL_CMAKEDIR})
