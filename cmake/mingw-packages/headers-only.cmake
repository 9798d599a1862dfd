# An imported target for a library of headers only, from Debian's headers in
# /usr/include: one directory of them is linked into the build tree and only
# it is put on the include path, so that no header of the build machine's own
# C library ever stands before the cross compiler's.
function(qz_headers_only target directory)
  set(shelf ${CMAKE_BINARY_DIR}/mingw-headers/${directory})
  file(MAKE_DIRECTORY ${shelf})
  if(NOT EXISTS ${shelf}/${directory})
    file(CREATE_LINK /usr/include/${directory} ${shelf}/${directory} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${shelf})
endfunction()
