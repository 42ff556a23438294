# NORVANE_BUILD_PYTHON: the Python module, on by default where Python with its
# headers and pybind11 are found. The module is for Linux: the Windows build
# leaves it out. A sanitizer build leaves it out too, since an instrumented
# extension cannot load into an uninstrumented interpreter.
set(NORVANE_PYTHON_DEFAULT OFF)
if(NOT WIN32 AND NOT NORVANE_SANITIZE)
  # Debian's interpreter is the one that carries python3-pybind11; a python3
  # found first on PATH (pyenv, for instance) may lack it.
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3)
  endif()
  find_package(Python 3.8 QUIET COMPONENTS Interpreter Development.Module)
  if(Python_FOUND)
    execute_process(COMMAND ${Python_EXECUTABLE} -m pybind11 --cmakedir
      OUTPUT_VARIABLE NORVANE_PYBIND11_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE NORVANE_PYBIND11_STATUS ERROR_QUIET)
    if(NORVANE_PYBIND11_STATUS EQUAL 0)
      find_package(pybind11 CONFIG QUIET HINTS ${NORVANE_PYBIND11_DIR})
    endif()
  endif()
  if(Python_FOUND AND pybind11_FOUND)
    set(NORVANE_PYTHON_DEFAULT ON)
  else()
    message(STATUS "varnok Python module: not built (needs python3-dev and python3-pybind11)")
  endif()
endif()
option(NORVANE_BUILD_PYTHON "Build the Python module varnok (Linux; needs pybind11)"
  ${NORVANE_PYTHON_DEFAULT})
if(NORVANE_BUILD_PYTHON)
  message(STATUS "varnok Python module: for ${Python_EXECUTABLE} (${Python_VERSION})")
endif()
