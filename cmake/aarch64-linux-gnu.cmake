# Linux on 64-bit ARM (a Raspberry Pi under its 64-bit system), cross-built
# with Debian's g++-aarch64-linux-gnu. The libraries come from Debian's arm64
# packages installed beside the build machine's own (multiarch: see
# scripts/cross-test.sh), and the tests run under qemu-user.
set(QZ_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QZ_CROSS_QEMU qemu-aarch64)
# The Debian architecture of the package cpack makes.
set(QZ_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
