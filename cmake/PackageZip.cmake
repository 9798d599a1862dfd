# `cpack -G ZIP` in the Windows build folder: qzlogans-<version>-win64.zip,
# the two programs with the README, the licence and the DOSBox node loop
# (node-loop.cmd and its node.conf) at its top, as a sysop unpacks it into a
# folder of the board's; the loop finds the qzlogans.exe beside it.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/examples/dosbox/node-loop.cmd ${CMAKE_SOURCE_DIR}/examples/dosbox/node.conf DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qzlogans)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME qzlogans-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)

include(CPack)
