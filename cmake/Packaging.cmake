# What `cmake --install` puts beside the program for the desktop, and the Debian package CPack makes
# of it (scripts/package).
set(metainfo ${PROJECT_BINARY_DIR}/net.veltrane.qovr.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/assets/net.veltrane.qovr.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION share/metainfo)

# Debian wants the copyright and a compressed changelog beside every package's files.
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/assets/debian/changelog OUTPUT_FILE ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/copyright ${changelog} DESTINATION share/doc/veltrane-qovr)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrane-qovr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Veltrane)
set(CPACK_PACKAGE_CONTACT "Veltrane <support@veltrane.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of the Veltrane privacy network")
set(CPACK_PACKAGE_DESCRIPTION
    "Signs in to the Veltrane network and builds anonymising routes through its nodes, for one device,\n"
    "for named platform routes, and for an organisation's services. The network work is done by the\n"
    "Veltrane service, which must be installed and running.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://console.veltrane.net")
# The libraries come from what the program links; the rest is what it starts or draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libnotify-bin, xdg-utils, fonts-manrope, fonts-material-design-icons-iconfont")
set(CPACK_STRIP_FILES ON)
# The files of the package must not follow the umask of whoever builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
