# The part the Linux cross toolchain files share: Debian's cross compiler for
# QZ_CROSS_TRIPLET, libraries and packages of that architecture only, and the
# built programs run under qemu-user (QZ_CROSS_QEMU), so that ctest runs them
# on this machine. The emulator is given no library folder of its own (-L):
# it would then take every absolute path the program opens, "/" among them,
# from that folder first. The target's C and C++ run-time libraries are
# Debian's packages of its architecture, as on the board's own machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QZ_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QZ_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QZ_CROSS_TRIPLET})

# Multiarch: the target's libraries lie in /usr/lib/<triplet> (found there
# through CMAKE_LIBRARY_ARCHITECTURE), its headers in /usr/include beside the
# build machine's, where the cross compiler looks too.

find_program(QZ_CROSS_QEMU_PROGRAM ${QZ_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QZ_CROSS_QEMU_PROGRAM})

