# When cross-compiling, the tests run through CMAKE_CROSSCOMPILING_EMULATOR
# (Wine for the Windows build). Run one small program through it now, so that a
# missing runtime DLL or a broken emulator stops the configure with a clear
# message instead of failing every test, and so that Wine sets up its prefix
# here, once, rather than inside the first test run or test discovery.
if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR OR NORVANE_EMULATOR_CHECKED)
  return()
endif()
set(dir ${PROJECT_BINARY_DIR}/CMakeFiles/CheckEmulator)
file(WRITE ${dir}/check.cpp
  "#include <iostream>\n#include <string>\n"
  "int main() { std::string s = \"emulator\"; std::cout << s << \" ok\" << std::endl; return 0; }\n")
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
message(STATUS "Checking that target programs run through ${emulator}")
try_run(run_result compile_result ${dir}/build ${dir}/check.cpp
  COMPILE_OUTPUT_VARIABLE compile_output
  RUN_OUTPUT_VARIABLE run_output)
if(NOT compile_result)
  message(FATAL_ERROR "Cannot build a program for the target:\n${compile_output}")
endif()
if(NOT run_result EQUAL 0 OR NOT run_output MATCHES "emulator ok")
  message(FATAL_ERROR
    "A program built for the target does not run through the emulator "
    "(${emulator}): status ${run_result}\n${run_output}")
endif()
set(NORVANE_EMULATOR_CHECKED ON CACHE INTERNAL "The emulator ran a target program")
message(STATUS "Checking that target programs run through the emulator - ok")
