# The Debian package: `cmake --build BUILD --target package` (or scripts/package)
# writes cadenzo_VERSION_ARCH.deb into BUILD. It installs under /usr; the libraries it
# needs are worked out by dpkg-shlibdeps. The menu, icon and MIME caches are updated
# by the desktop's own dpkg triggers, so the package needs no scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cadenzo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Cadenzo team")
set(CPACK_PACKAGE_CONTACT "The Cadenzo team <cadenzo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ringtone maker for songs, with a handheld's screen")
set(CPACK_PACKAGE_DESCRIPTION
  "Cadenzo makes ringtones from your own songs: listen to a song, mark the start and\n"
  "the end while it plays, fine-tune either end and save the fragment as a\n"
  "normalised mono MP3. It shows the screen of a Pocket PC or a Smartphone in its\n"
  "window. cadenzo-cli cuts, plays and inspects songs from the command line.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CADENZO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are found through fontconfig at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
