# cmake -DCXX=<compiler> -DINCLUDE=<public include dir> -DSOURCE=<probe.cpp>
#       [-DMEMBER=<member>] -P SourceArgumentProbe.cmake
# Without MEMBER the probe must compile cleanly. With MEMBER it must fail,
# and for the reason meant: the call selects a deleted overload.
set(command "${CXX}" -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
    "-I${INCLUDE}" "${SOURCE}")
if(DEFINED MEMBER)
  list(APPEND command "-DPROBE_${MEMBER}")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT DEFINED MEMBER)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "correct calls no longer compile:\n${out}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${MEMBER}(cp, source) compiles: a source is taken as an entry number")
elseif(NOT out MATCHES "delete")
  message(FATAL_ERROR "${MEMBER}(cp, source) fails to compile, but not as a deleted call:\n${out}")
endif()
