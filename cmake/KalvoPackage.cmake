# Installation under a prefix and the Debian package (cmake --build build --target package).
# Installed, the programs find their templates in share/kalvo and keep the user's files in the user's folders
# (TProgramLocations); nothing is written beside the executables.
include(GNUInstallDirs)

set(KALVO_APP_ID hu.kalvo)
set(KALVO_PACKAGE_MAINTAINER "Kalvo developers <kalvo@kalvo.hu>" CACHE STRING "Maintainer field of the Debian package")
set(KALVO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/kalvo)
set(KALVO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KALVO_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS Kalvo Kestro kalvoctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/templates/ DESTINATION ${KALVO_SHARE_DIR}/Templates)
install(FILES ${CMAKE_SOURCE_DIR}/data/bno/BNO_minta.csv DESTINATION ${KALVO_SHARE_DIR}/bno)
install(FILES ${CMAKE_SOURCE_DIR}/data/Kalvo.ini.sample ${CMAKE_SOURCE_DIR}/data/Kestro.ini.sample
        DESTINATION ${KALVO_SHARE_DIR})

foreach(program Kalvo Kestro)
    install(FILES ${KALVO_PACKAGING_DIR}/${KALVO_APP_ID}.${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${KALVO_PACKAGING_DIR}/${KALVO_APP_ID}.${program}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
configure_file(${KALVO_PACKAGING_DIR}/${KALVO_APP_ID}.Kalvo.metainfo.xml
               ${KALVO_PACKAGING_OUT}/${KALVO_APP_ID}.Kalvo.metainfo.xml @ONLY)
install(FILES ${KALVO_PACKAGING_OUT}/${KALVO_APP_ID}.Kalvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's documentation files: the copyright and a changelog, compressed as its policy asks.
configure_file(${KALVO_PACKAGING_DIR}/changelog.in ${KALVO_PACKAGING_OUT}/changelog @ONLY)
find_program(KALVO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${KALVO_PACKAGING_OUT}/changelog.gz
    COMMAND ${KALVO_GZIP} -9nfk ${KALVO_PACKAGING_OUT}/changelog
    DEPENDS ${KALVO_PACKAGING_OUT}/changelog)
set(KALVO_PACKAGING_OUTPUTS ${KALVO_PACKAGING_OUT}/changelog.gz)
foreach(program Kalvo Kestro)
    add_custom_command(OUTPUT ${KALVO_PACKAGING_OUT}/${program}.1.gz
        COMMAND ${KALVO_GZIP} -9nc ${KALVO_PACKAGING_DIR}/${program}.1 > ${KALVO_PACKAGING_OUT}/${program}.1.gz
        DEPENDS ${KALVO_PACKAGING_DIR}/${program}.1)
    list(APPEND KALVO_PACKAGING_OUTPUTS ${KALVO_PACKAGING_OUT}/${program}.1.gz)
    install(FILES ${KALVO_PACKAGING_OUT}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${KALVO_PACKAGING_DIR}/copyright ${KALVO_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvo)

# The manual page of kalvoctl, made from its own --help.
find_program(KALVO_HELP2MAN help2man)
if(KALVO_HELP2MAN)
    add_custom_command(OUTPUT ${KALVO_PACKAGING_OUT}/kalvoctl.1.gz
        # help2man encodes its own arguments once more: the name stays ASCII, the help text is taken as UTF-8.
        COMMAND ${KALVO_HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --version-string=${PROJECT_VERSION}
                "--name=the command-line administration tool of Kalvo" --section=1
                --output=${KALVO_PACKAGING_OUT}/kalvoctl.1
                $<TARGET_FILE:kalvoctl>
        COMMAND ${KALVO_GZIP} -9nf ${KALVO_PACKAGING_OUT}/kalvoctl.1
        DEPENDS kalvoctl
        COMMENT "kalvoctl.1")
    list(APPEND KALVO_PACKAGING_OUTPUTS ${KALVO_PACKAGING_OUT}/kalvoctl.1.gz)
    install(FILES ${KALVO_PACKAGING_OUT}/kalvoctl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "help2man not found: the package is built without the manual page of kalvoctl")
endif()
add_custom_target(kalvo_packaging_files ALL DEPENDS ${KALVO_PACKAGING_OUTPUTS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvo)
set(CPACK_PACKAGE_VENDOR "Kalvo developers")
set(CPACK_PACKAGE_CONTACT "${KALVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so the library scan cannot see them: the database driver and the fonts of the windows.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-writer, libreoffice-calc")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "medicine stock and insurer reports of a health-care institution")
# The synopsis is the summary above; CPack indents every line of the long description itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kalvo keeps the medicine stock of a Hungarian health-care institution,
redeems prescriptions from it and writes the health insurer's monthly
report files. Kestro, the database check tool, and kalvoctl, the
command-line administration tool, come with it.")
include(CPack)
