# "cpack -G DEB" in the build folder makes korvalen_<version>_<arch>.deb.
set(KORVALEN_MAINTAINER "Korvalen developers <korvalen@korvalen.org>" CACHE STRING "Package maintainer")

find_program(GZIP gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog})
install(FILES data/debian/copyright ${changelog} DESTINATION share/doc/korvalen)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KORVALEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design tool for text-mode shell scripts")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvalen lays out a shell script project as a diagram of boxes: the main\n\
script, ANSI text screens, dialog screens and free functions. Each screen is\n\
designed on a page of terminal cells, every generated page can be edited, and\n\
the result is Bourne-shell code that runs under dash and bash.\n\
.\n\
korvalen-cli does the same work on project files without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dialog, shellcheck, openssh-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xterm")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvalen.org/")
include(CPack)
