include(${CMAKE_CURRENT_LIST_DIR}/../headers-only.cmake)
if(NOT TARGET nlohmann_json::nlohmann_json)
  qz_headers_only(nlohmann_json::nlohmann_json nlohmann)
endif()
