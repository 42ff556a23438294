# The real Unicode Han database 15.0 is not committed: tests that need it read
# the compressed copy beside the repository (or NORVANE_UNIHAN_XZ), which a
# CTest fixture unpacks into the build tree. Without it those tests skip.
set(NORVANE_UNIHAN_XZ "${PROJECT_SOURCE_DIR}/../shared/data/unihan-15.0-merged.txt.xz"
  CACHE FILEPATH "Compressed Unicode Han database 15.0 used by the integration tests")
set(NORVANE_UNIHAN_TXT "${PROJECT_BINARY_DIR}/data/unihan-15.0-merged.txt")

add_test(NAME unpack_unihan_15
  COMMAND ${CMAKE_COMMAND} -DSRC=${NORVANE_UNIHAN_XZ} -DDST=${NORVANE_UNIHAN_TXT}
          -P ${PROJECT_SOURCE_DIR}/cmake/UnpackUnihan.cmake)
set_tests_properties(unpack_unihan_15 PROPERTIES FIXTURES_SETUP unihan15)

# Test properties of the tests that use the real data: they run after the
# unpacking and find the file through NORVANE_UNIHAN_FILE, e.g.
#   gtest_discover_tests(t PROPERTIES ${NORVANE_UNIHAN_TEST_PROPERTIES})
set(NORVANE_UNIHAN_TEST_PROPERTIES
  FIXTURES_REQUIRED unihan15
  ENVIRONMENT "NORVANE_UNIHAN_FILE=${NORVANE_UNIHAN_TXT};NORVANE_SAMPLE_FILE=${PROJECT_SOURCE_DIR}/data/unihan-sample.txt")
