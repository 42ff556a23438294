# GoogleTest for the test suites: the installed package on a native build; when
# cross-compiling, built for the target from the sources Debian's googletest
# package installs (override with -DNORVANE_GTEST_SOURCE_DIR=...). Either way
# the tests link GTest::gtest, GTest::gtest_main, GTest::gmock or
# GTest::gmock_main, and gtest_discover_tests is available.
if(CMAKE_CROSSCOMPILING)
  set(NORVANE_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources built for the target when cross-compiling")
  if(NOT EXISTS "${NORVANE_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR
      "GoogleTest sources not found in ${NORVANE_GTEST_SOURCE_DIR}: install the "
      "Debian package googletest or pass -DNORVANE_GTEST_SOURCE_DIR=<dir>.")
  endif()
  # Static libraries that use the same C runtime as the tests, built but
  # never installed with this project.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(BUILD_SHARED_LIBS OFF)
  add_subdirectory(${NORVANE_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Third-party code: our warning flags are not its business.
  foreach(target gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -w)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
