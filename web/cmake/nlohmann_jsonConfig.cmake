# SPDX-License-Identifier: GPL-3.0-or-later
# nlohmann-json for the WebAssembly build: Debian's headers, copied to a folder of their own
# so that the compiler never sees the rest of the host's /usr/include.
if(NOT TARGET nlohmann_json::nlohmann_json)
    find_file(LEVYLINE_HOST_JSON_HEADER nlohmann/json.hpp PATHS /usr/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    get_filename_component(host_json_folder ${LEVYLINE_HOST_JSON_HEADER} DIRECTORY)
    set(json_include ${CMAKE_BINARY_DIR}/json-include)
    file(COPY ${host_json_folder} DESTINATION ${json_include})
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                          INTERFACE_INCLUDE_DIRECTORIES ${json_include})
endif()
set(nlohmann_json_FOUND TRUE)
