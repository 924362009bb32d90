# Install layout and the Debian package.
#
#   bin/                         weighbridge, wbctl, scalesim
#   share/weighbridge/           every data folder of install/ (pictures, forms, report
#                                definitions, ...): what `wbctl init` copies into a new
#                                installation; the programs find it from their own location
#   share/applications/          the menu entry; share/icons/hicolor/ its icon
#   share/man/man1/              wbctl.1.gz, scalesim.1.gz
#
# `cpack -G DEB` (scripts/package) makes weighbridge_<version>_<arch>.deb from it.
include(GNUInstallDirs)

set(WB_PROGRAMS wbctl scalesim)
if(TARGET weighbridge)
  list(APPEND WB_PROGRAMS weighbridge)
endif()
install(TARGETS ${WB_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Every folder of install/ is data of a new installation, except the tools that remake
# the pictures and definitions kept there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/install/ DESTINATION ${CMAKE_INSTALL_DATADIR}/weighbridge
        PATTERN media EXCLUDE
        PATTERN "make_*" EXCLUDE
        PATTERN "*.py" EXCLUDE
        PATTERN "*.sh" EXCLUDE
        PATTERN "*.cpp" EXCLUDE)

# A build folder outside the source tree finds the sources' install/ through this link,
# as one inside it does by looking upwards.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/install)
  file(RELATIVE_PATH wb_rel ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  if(wb_rel MATCHES "^\\.\\.")
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/install ${CMAKE_BINARY_DIR}/install SYMBOLIC)
  endif()
endif()

set(WB_PKG ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${WB_PKG}/weighbridge.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${WB_PKG}/weighbridge.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128)
  install(FILES ${WB_PKG}/weighbridge-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME weighbridge.png)
endforeach()

find_program(WB_GZIP gzip)
foreach(page weighbridge wbctl scalesim)
  if(WB_GZIP)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND ${WB_GZIP} -9n -c ${WB_PKG}/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
                       DEPENDS ${WB_PKG}/${page}.1 VERBATIM)
    list(APPEND WB_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  else()
    list(APPEND WB_MAN_PAGES ${WB_PKG}/${page}.1)
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${WB_MAN_PAGES})
install(FILES ${WB_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. The libraries the programs link come from dpkg-shlibdeps; the Qt
# platform plugins and the Thai fonts are loaded at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME weighbridge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Weighbridge")
set(CPACK_PACKAGE_CONTACT "Weighbridge maintainers <weighbridge@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "truck weighbridge program for rice mills (Thai)")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads the scale indicator on a serial line, keeps one ticket per truck visit, prints\n\
tickets and keeps stock and money accounts. Several stations share dBASE III tables\n\
with NTX indexes on a network folder. Includes wbctl, the installer's command-line\n\
companion, and scalesim, a scale indicator simulator.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-thai-tlwg")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "espeak-ng")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
