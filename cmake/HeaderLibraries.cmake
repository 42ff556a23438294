# The header-only libraries of the tools: nlohmann-json, utfcpp and CLI11
# (Debian: nlohmann-json3-dev, libutfcpp-dev, libcli11-dev). Each becomes an
# interface target, norvane_json, norvane_utf8 and norvane_cli11.
#
# A native build takes them from their CMake packages. A cross-build finds
# no package for its target, and must not see the host's /usr/include as a
# whole (its C library headers are Linux ones); since these libraries are
# headers only, their own folders are copied from the host into the build
# tree and used from there.
set(NORVANE_HOST_INCLUDE_DIR /usr/include CACHE PATH
  "Where a cross-build finds the header-only libraries on the build machine")

function(norvane_header_library target package imported header)
  add_library(${target} INTERFACE)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(${package} CONFIG QUIET)
  endif()
  if(TARGET ${imported})
    target_link_libraries(${target} INTERFACE ${imported})
    return()
  endif()
  find_path(${target}_DIR ${header}
    PATHS ${NORVANE_HOST_INCLUDE_DIR} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_DIR)
    message(FATAL_ERROR "${header} not found: install ${package} (${ARGN})")
  endif()
  # Debian links some of these headers into /usr/include (utf8.h and utf8/
  # point into utfcpp/): copy from where the files really are.
  file(REAL_PATH ${${target}_DIR}/${header} real)
  string(LENGTH "${real}" realLength)
  string(LENGTH "/${header}" headerLength)
  math(EXPR rootLength "${realLength} - ${headerLength}")
  string(SUBSTRING "${real}" 0 ${rootLength} root)
  set(copy ${PROJECT_BINARY_DIR}/header-libraries)
  get_filename_component(top ${header} DIRECTORY)
  if(top)
    file(COPY ${root}/${top} DESTINATION ${copy})
  else()
    # utf8.h includes its folder utf8/.
    file(COPY ${root}/${header} ${root}/utf8 DESTINATION ${copy})
  endif()
  target_include_directories(${target} SYSTEM INTERFACE ${copy})
endfunction()

norvane_header_library(norvane_json nlohmann_json nlohmann_json::nlohmann_json
  nlohmann/json.hpp "Debian: nlohmann-json3-dev")
norvane_header_library(norvane_utf8 utf8cpp utf8cpp utf8.h "Debian: libutfcpp-dev")
norvane_header_library(norvane_cli11 CLI11 CLI11::CLI11 CLI/CLI.hpp "Debian: libcli11-dev")
