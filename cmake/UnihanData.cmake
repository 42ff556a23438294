# The real Unicode Han databases 15.0 and 17.0 are not committed: tests that
# need them read the compressed copies beside the repository (or
# NORVANE_UNIHAN_XZ, NORVANE_UNIHAN17_XZ), which CTest fixtures unpack into
# the build tree. Without them those tests skip.
set(NORVANE_UNIHAN_XZ "${PROJECT_SOURCE_DIR}/../shared/data/unihan-15.0-merged.txt.xz"
  CACHE FILEPATH "Compressed Unicode Han database 15.0 used by the integration tests")
set(NORVANE_UNIHAN17_XZ "${PROJECT_SOURCE_DIR}/../shared/data/unihan-17.0-merged.txt.xz"
  CACHE FILEPATH "Compressed Unicode Han database 17.0 used by the integration tests")
set(NORVANE_UNIHAN_TXT "${PROJECT_BINARY_DIR}/data/unihan-15.0-merged.txt")
set(NORVANE_UNIHAN17_TXT "${PROJECT_BINARY_DIR}/data/unihan-17.0-merged.txt")

add_test(NAME unpack_unihan_15
  COMMAND ${CMAKE_COMMAND} -DSRC=${NORVANE_UNIHAN_XZ} -DDST=${NORVANE_UNIHAN_TXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/UnpackUnihan.cmake)
set_tests_properties(unpack_unihan_15 PROPERTIES FIXTURES_SETUP unihan)
add_test(NAME unpack_unihan_17
  COMMAND ${CMAKE_COMMAND} -DSRC=${NORVANE_UNIHAN17_XZ} -DDST=${NORVANE_UNIHAN17_TXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/UnpackUnihan.cmake)
set_tests_properties(unpack_unihan_17 PROPERTIES FIXTURES_SETUP unihan)

# Test properties of the tests that use the real data: they run after the
# unpacking and find the 15.0 file through NORVANE_UNIHAN_FILE, e.g.
#   gtest_discover_tests(t PROPERTIES ${NORVANE_UNIHAN_TEST_PROPERTIES})
# (gtest_discover_tests splits a list of variables into separate properties,
# so ENVIRONMENT carries one; tests of both releases take the 17.0 file's
# path as the compile definition NORVANE_UNIHAN17_TXT, overridden by the
# environment variable NORVANE_UNIHAN17_FILE.)
set(NORVANE_UNIHAN_TEST_PROPERTIES
  FIXTURES_REQUIRED unihan
  ENVIRONMENT "NORVANE_UNIHAN_FILE=${NORVANE_UNIHAN_TXT}")
