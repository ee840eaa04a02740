# The Debian package of the host install (cpack -G DEB in the build folder): the files of
# cmake --install under /usr, its dependencies found by dpkg-shlibdeps, the copyright and
# changelog that Debian asks for.

set(package_docs ${CMAKE_BINARY_DIR}/package-docs)
string(TIMESTAMP LUMERA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/copyright.in ${package_docs}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/changelog.in ${package_docs}/changelog @ONLY)

# Compressed as Debian keeps it: gzip -9 without a name or time stamp, so builds match.
add_custom_command(OUTPUT ${package_docs}/changelog.gz
                   COMMAND gzip -9 -n -c ${package_docs}/changelog > ${package_docs}/changelog.gz
                   DEPENDS ${package_docs}/changelog VERBATIM)
add_custom_target(lumera_package_docs ALL DEPENDS ${package_docs}/changelog.gz)

set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumera)
install(FILES ${package_docs}/copyright ${package_docs}/changelog.gz
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${LUMERA_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${LUMERA_MAKER_NAME} <${LUMERA_MAKER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reads the text of any document on your machine at once")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumera runs in the background with a tray icon and watches your documents,\n"
    "desktop and download folders: each document that is created, renamed or\n"
    "updated there, and each file you send to it from the file manager's context\n"
    "menu, is turned into plain text by its converter flatdoc, and Lumera shows the\n"
    "text when you pick the file. flatdoc also works on its own, on RTF, Word,\n"
    "PowerPoint and HTML.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${LUMERA_MAKER_WEB}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package's licence, as SPDX names it: Debian's control file has no field for it, so it
# stands in the copyright file; an RPM would carry it in its header.
set(CPACK_RPM_PACKAGE_LICENSE ${LUMERA_SPDX_LICENSE})
include(CPack)

if(LUMERA_TESTS_ENABLED)
    add_test(NAME DebianPackage
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/package/packageTest.sh ${CMAKE_CPACK_COMMAND}
                     ${CMAKE_BINARY_DIR})
    set_tests_properties(DebianPackage PROPERTIES LABELS package TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
