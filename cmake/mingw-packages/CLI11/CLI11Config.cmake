include(${CMAKE_CURRENT_LIST_DIR}/../headers-only.cmake)
if(NOT TARGET CLI11::CLI11)
  qz_headers_only(CLI11::CLI11 CLI)
endif()
