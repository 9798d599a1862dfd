# Linux on 32-bit ARM with hardware floating point (a Raspberry Pi under its
# 32-bit system), cross-built with Debian's g++-arm-linux-gnueabihf. The
# libraries come from Debian's armhf packages installed beside the build
# machine's own (multiarch: see scripts/cross-test.sh), and the tests run
# under qemu-user.
set(QZ_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QZ_CROSS_QEMU qemu-arm)
# The Debian architecture of the package cpack makes.
set(QZ_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
