# `cpack -G DEB` in the build folder: a Debian package of what
# `cmake --install` installs, under /usr as Debian packages are, for the
# architecture built for (a cross toolchain file names it).
set(QZ_PACKAGE_MAINTAINER "qzlogans maintainers <qzlogans@example.org>"
    CACHE STRING "The maintainer of the Debian package: its Maintainer field and its changelog entry")
set(QZ_DEBIAN_REVISION 1)

# /usr/share/doc/qzlogans: the README, the licence as Debian's machine-readable
# copyright file, the Debian changelog (gzip -9n: no name or time stamp
# inside) and the DOSBox node loop with its conf.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${changelog} > ${changelog}.gz
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog}.gz)
install(FILES README.md packaging/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/dosbox/node-loop.sh examples/dosbox/node.conf DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME qzlogans)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qzlogans)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins for the QZ bulletin board host")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QZ_DEBIAN_REVISION})
if(QZ_DEBIAN_ARCHITECTURE)
  set(QZ_PACKAGE_ARCHITECTURE ${QZ_DEBIAN_ARCHITECTURE})
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE QZ_PACKAGE_ARCHITECTURE
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QZ_PACKAGE_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QZ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary line comes first in the Description field, then these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "qzlogans reads the new part of the activity log of a QZ dial-up bulletin
board host after each call, keeps per-day counters for the last 24 days,
and writes up to four bulletins for the callers (calls per hour, calls per
day, protocol usage, speed statistics), as code page 437 text and as ANSI.
qzstats shows and checks its statistics file, also as JSON or CSV.")
# The library dependencies worked out from the binaries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Reproducible: every time stamp in the package is that of the last commit
# (SOURCE_DATE_EPOCH, unless it is set already), taken when cpack runs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProject.cmake)

include(CPack)
