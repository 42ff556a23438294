# Installs the varnok library with its header, a CMake package config
# (find_package(varnok CONFIG) gives varnok::varnok) with a version file, and
# a pkg-config file. Included from varnok/CMakeLists.txt after the target.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VARNOK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varnok)

install(TARGETS varnok EXPORT varnokTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/varnok/include/varnok
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT varnokTargets
  NAMESPACE varnok::
  DESTINATION ${VARNOK_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/varnokConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/varnokConfig.cmake
  INSTALL_DESTINATION ${VARNOK_CMAKE_DIR})
# Same major version: 1.x callers keep working with any later 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/varnokConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/cmake/varnokConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake/varnokConfigVersion.cmake
  DESTINATION ${VARNOK_CMAKE_DIR})

# varnok.pc finds the prefix from its own location (${pcfiledir}), so that
# "cmake --install --prefix DIR" and a moved installation both work.
set(VARNOK_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(VARNOK_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  # One ".." for each component of the pkgconfig directory.
  string(REGEX REPLACE "[^/]+" ".." VARNOK_PC_UP "${VARNOK_PC_DIR}")
  set(VARNOK_PC_PREFIX "\${pcfiledir}/${VARNOK_PC_UP}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(VARNOK_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  set(VARNOK_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(VARNOK_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(VARNOK_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
# On Windows the program links the import library, libvarnok.dll.a, which
# "-lvarnok" finds only without -static: with it the linker looks for a
# static libvarnok.a alone. Named as a file, it is found either way.
if(WIN32)
  set(VARNOK_PC_LIBS
    "-L\${libdir} -l:${CMAKE_IMPORT_LIBRARY_PREFIX}varnok${CMAKE_IMPORT_LIBRARY_SUFFIX}")
else()
  set(VARNOK_PC_LIBS "-L\${libdir} -lvarnok")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/varnok.pc.in ${PROJECT_BINARY_DIR}/varnok.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/varnok.pc DESTINATION ${VARNOK_PC_DIR})
