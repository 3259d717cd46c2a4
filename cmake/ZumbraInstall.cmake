include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zumbra EXPORT zumbraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zumbra DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zumbraTargets NAMESPACE zumbra:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zumbra)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zumbraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zumbraConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zumbra)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zumbraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zumbraConfig.cmake ${PROJECT_BINARY_DIR}/zumbraConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zumbra)
