# One Debian package of the suite:  cpack -G DEB  in a configured build
# directory (scripts/package does it all in build-package/). It holds what
# the install rules install: the three programs, their desktop entries and
# their icons, their manual pages and AppStream entries, the copyright file
# and the changelog. Tests, benchmarks and libraries have no install rules.

set(SUITE_PACKAGE_MAINTAINER "Desk suite maintainers <maintainers@desk-suite.invalid>"
  CACHE STRING "Maintainer named in the Debian package")

include(${CMAKE_CURRENT_LIST_DIR}/docfiles.cmake)

set(CPACK_PACKAGE_NAME desk-suite)
set(CPACK_PACKAGE_VENDOR "Desk suite maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SUITE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Chart wizard, rich-text editor and calculator with a Russian interface")
set(CPACK_PACKAGE_DESCRIPTION [[
Three desktop programs with a Russian user interface:
 - Plotvane, a chart wizard: bar, line, pie and area charts, a preview
   that saves BMP pictures and prints;
 - Quillmark, a multi-document rich-text editor that reads RTF and plain
   text and writes RTF;
 - a calculator: four operations on two numbers, rounding to a power of
   ten and a log of the results that can be saved as text.

Each program has a desktop menu entry and an icon.]])
# The package installs under /usr whatever prefix the build was configured
# with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# CPack's strip keeps the compiler's .comment and the .note section, which
# Debian's own packaging drops: they are taken out of the staged programs
# before the package is made.
set(CPACK_SUITE_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packagestrip.cmake)

set(CPACK_DEBIAN_PACKAGE_NAME desk-suite)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SUITE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt 6, libjpeg, the C++ runtime) are found
# by dpkg-shlibdeps from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: Qt's own Russian texts, the icon
# theme the icons go into, and the faces the windows' font falls back to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-translations-l10n, hicolor-icon-theme, fonts-liberation2 | fonts-dejavu-core")

include(CPack)
