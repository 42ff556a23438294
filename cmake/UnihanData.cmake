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

# Or Unicode's own distribution of a release: its Unihan.zip, its
# Unihan_*.txt files (a list), or the folder that holds them. The test run
# then merges them as varnok-cli build does, in place of the compressed file.
set(NORVANE_UNIHAN_UNICODE "" CACHE STRING
  "Unicode's own Unihan.zip, Unihan_*.txt files or their folder, release 15.0 (instead of NORVANE_UNIHAN_XZ)")
set(NORVANE_UNIHAN17_UNICODE "" CACHE STRING
  "Unicode's own Unihan.zip, Unihan_*.txt files or their folder, release 17.0 (instead of NORVANE_UNIHAN17_XZ)")

# A fixture that makes the merged text txt of a release.
function(norvane_unihan_fixture name xz unicode txt)
  if(unicode STREQUAL "")
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -DSRC=${xz} -DDST=${txt}
              -P ${PROJECT_SOURCE_DIR}/cmake/UnpackUnihan.cmake)
  else()
    set(inputs "")
    foreach(input IN LISTS unicode)
      if(IS_DIRECTORY "${input}")
        file(GLOB found "${input}/Unihan_*.txt")
        list(APPEND inputs ${found})
      else()
        list(APPEND inputs "${input}")
      endif()
    endforeach()
    # varnok/tests defines the merging program.
    add_test(NAME ${name} COMMAND varnok_merge_unihan ${txt} ${inputs})
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_SETUP unihan)
endfunction()
norvane_unihan_fixture(unpack_unihan_15 "${NORVANE_UNIHAN_XZ}" "${NORVANE_UNIHAN_UNICODE}"
  "${NORVANE_UNIHAN_TXT}")
norvane_unihan_fixture(unpack_unihan_17 "${NORVANE_UNIHAN17_XZ}" "${NORVANE_UNIHAN17_UNICODE}"
  "${NORVANE_UNIHAN17_TXT}")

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
