# The Debian package: `cmake --build build --target package` (scripts/package.sh builds and
# checks it). One package holds the program folder, the links, the desktop integration and the
# udev rule; the debug information goes to a separate -dbgsym package, so the shipped binaries
# are stripped. Depends is worked out by dpkg-shlibdeps from the shared libraries they link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrel-tool)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "OSTREL Tool developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure alarm event communicators over USB or a cloud relay")
set(CPACK_PACKAGE_DESCRIPTION
    "OSTREL Tool reads, edits and writes the configuration of an alarm event\n\
communicator over its USB serial console or through the cloud relay, shows\n\
its live status and event list and upgrades its firmware. The package holds\n\
the window (ostrel-tool), the same jobs on the command line (ostrel-cli),\n\
linkSCOUT (finds the communicators on the LAN) and the simulators of a\n\
device, of the discovery answers and of the cloud relay.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_STRIP_FILES OFF)
# Our own maintainer scripts (udev), in place of the ldconfig calls CPack would add for the
# collation extension: it lies in the program folder, where ldconfig never looks.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
                                       ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)
