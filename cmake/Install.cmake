# cmake --install BUILD --prefix PREFIX (DESTDIR honoured): the usual places.
#   bin/                          cadenzo, cadenzo-cli, cadenzo-skinc
#   lib/cadenzo/                  cadenzo-ffmpeg.so, opened when a song or ring tone needs
#                                 FFmpeg ("../lib/cadenzo" from the binaries)
#   share/cadenzo/                skins, language files, help: what the program finds
#                                 as its folder ("../share/cadenzo" from its binary)
#   share/applications/           cadenzo.desktop
#   share/metainfo/               cadenzo.metainfo.xml
#   share/icons/hicolor/          the icon, scalable and in pixel sizes
#   share/man/man1/               the manual pages
include(GNUInstallDirs)

install(TARGETS cadenzo cadenzo-cli cadenzo-skinc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS cadenzo_ffmpeg LIBRARY DESTINATION ${CADENZO_INSTALL_MODULE_DIR})

set(CADENZO_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/cadenzo)
# Only what the build made: a Settings.ini a build-folder run left there stays behind.
install(DIRECTORY ${CADENZO_APP_DIR}/skins DESTINATION ${CADENZO_INSTALL_DATA_DIR}
  FILES_MATCHING PATTERN "*.skin" PATTERN "*.bmp")
install(DIRECTORY ${CADENZO_APP_DIR}/help DESTINATION ${CADENZO_INSTALL_DATA_DIR})
file(GLOB cadenzo_languages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/lang/*.lng)
foreach(source ${cadenzo_languages})
  get_filename_component(name ${source} NAME)
  install(FILES ${CADENZO_APP_DIR}/${name} DESTINATION ${CADENZO_INSTALL_DATA_DIR})
endforeach()

install(FILES ${CADENZO_DESKTOP_DIR}/cadenzo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CADENZO_DESKTOP_DIR}/cadenzo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CADENZO_DESKTOP_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(DIRECTORY ${CADENZO_MAN_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 FILES_MATCHING PATTERN "*.1.gz")
