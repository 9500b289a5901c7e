# The Debian package that scripts/package makes: the client with its desktop entry, icons and
# AppStream metainfo. Library dependencies are read from the binary by dpkg-shlibdeps; the desktop
# tools and fonts it runs with are named here.

# Debian wants the copyright and a compressed changelog beside every package's files, and a compressed
# manual page for every program.
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/assets/debian/changelog OUTPUT_FILE ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/copyright ${changelog} DESTINATION share/doc/veltrane-qovr)
configure_file(${PROJECT_SOURCE_DIR}/assets/veltrane-qovr.1 ${PROJECT_BINARY_DIR}/veltrane-qovr.1 @ONLY)
set(manual ${PROJECT_BINARY_DIR}/veltrane-qovr.1.gz)
execute_process(COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/veltrane-qovr.1 OUTPUT_FILE ${manual})
install(FILES ${manual} DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrane-qovr)
set(CPACK_PACKAGE_VENDOR Veltrane)
set(CPACK_PACKAGE_CONTACT "Veltrane <support@veltrane.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Private routes through the Veltrane network")
# Debian keeps each line of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "The desktop client of the Veltrane privacy network. It signs the user in,\n\
builds anonymising routes and shows their status, through the Veltrane\n\
service of this computer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://console.veltrane.net")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libnotify-bin, xdg-utils, fonts-manrope, fonts-material-design-icons-iconfont, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
# The package's directories must not follow the umask of whoever builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
