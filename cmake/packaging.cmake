# cpack: a ZIP of the programs for Windows, a Debian package for Linux.
#   cpack --config <build>/CPackConfig.cmake
set(CPACK_PACKAGE_NAME quilvex-balancer)
set(CPACK_PACKAGE_VENDOR "Quilvex Balancer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Recomputes the fight and AI values of VCMI creature files")
set(CPACK_PACKAGE_CONTACT "Quilvex Balancer maintainers <quilvex-balancer@localhost>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt DESTINATION . RENAME README.txt)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # The Qt libraries the window needs, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
