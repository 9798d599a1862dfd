# The hardening Debian builds its packages with, as dpkg-buildflags gives it
# for the architecture built for (hardening=+all: fortified string and I/O
# calls, stack protector, read-only relocations bound at start), for the
# optimised builds: fortifying needs the optimiser, and the sanitizer and
# fuzz builds have checks of their own. The optimisation and debug levels it
# gives are the build type's to set, and its file-prefix map names the
# folder it ran in: the build maps its own source and build folders instead,
# so that no path of the machine it was built on is in the programs. The
# Windows build takes only the maps: Debian's flags are for its own targets
# (a PE linker knows no "-z relro").
option(QZ_HARDENING "Build with Debian's hardening flags (dpkg-buildflags) and no build paths" ON)

string(TOUPPER "${CMAKE_BUILD_TYPE}" qz_build_type)
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
set(QZ_HARDENED OFF)
if(QZ_HARDENING AND NOT QZ_SANITIZE AND NOT QZ_FUZZ AND NOT qz_build_type STREQUAL "DEBUG")
  set(QZ_HARDENED ON)
endif()
if(QZ_HARDENED AND NOT WIN32)
  if(NOT DPKG_BUILDFLAGS_PROGRAM)
    message(FATAL_ERROR "QZ_HARDENING needs dpkg-buildflags (Debian's dpkg-dev); or -DQZ_HARDENING=OFF")
  endif()
  set(qz_flags_environment DEB_BUILD_MAINT_OPTIONS=hardening=+all)
  if(QZ_DEBIAN_ARCHITECTURE)
    list(APPEND qz_flags_environment DEB_HOST_ARCH=${QZ_DEBIAN_ARCHITECTURE})
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${qz_flags_environment} ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
      OUTPUT_VARIABLE qz_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(qz_flags UNIX_COMMAND "${qz_flags}")
    list(FILTER qz_flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${qz_flags})
    else()
      add_compile_options(${qz_flags})
    endif()
  endforeach()
endif()
if(QZ_HARDENED)
  # The later map wins where both fit: a build folder inside the source. The
  # link takes them too: link-time optimisation compiles again there.
  set(qz_prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
  add_compile_options(${qz_prefix_maps})
  add_link_options(${qz_prefix_maps})
endif()
