# `cpack -G DEB` in the build folder: a Debian package of what
# `cmake --install` installs, under /usr as Debian packages are.
set(QZ_PACKAGE_MAINTAINER "qzlogans maintainers <qzlogans@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qzlogans)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins for the QZ bulletin board host")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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

include(CPack)
