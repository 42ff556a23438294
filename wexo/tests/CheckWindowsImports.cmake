# cmake -DEXE=<wexo.exe> -DOBJDUMP=<objdump> -DNM=<nm> -P CheckWindowsImports.cmake
#
# wexo.exe on Windows: the wide console entry point, and the interfaces the
# tool is written against taken from the system and its C runtime as they
# are, with the linguistic library bound at load time through the import
# table (lexorin.dll).
cmake_minimum_required(VERSION 3.25)
foreach(var EXE OBJDUMP NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckWindowsImports.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND "${OBJDUMP}" -p "${EXE}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${rc}")
endif()
# The import table: "\tDLL Name: <dll>" then one "\t<vma>\t<hint>  <name>" line
# per imported name, up to a blank line.
set(imports "")
set(dll "")
string(REPLACE "\n" ";" lines "${dump}")
foreach(line IN LISTS lines)
  if(line MATCHES "^\tDLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
  elseif(dll AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +([^ ]+)$")
    list(APPEND imports "${dll}:${CMAKE_MATCH_1}")
  elseif(line STREQUAL "")
    set(dll "")
  endif()
endforeach()

set(failures "")
foreach(wanted
    kernel32.dll:GetFileAttributesW
    msvcrt.dll:_wgetcwd msvcrt.dll:free msvcrt.dll:getchar msvcrt.dll:exit
    lexorin.dll:_ZN7norvane17LinguisticManager9MigrateUDEbRs)
  if(NOT wanted IN_LIST imports)
    string(APPEND failures "not imported: ${wanted}\n")
  endif()
endforeach()
foreach(import IN LISTS imports)
  if(import MATCHES "^lexorin\\.dll:" AND NOT import MATCHES "^lexorin\\.dll:_ZN7norvane")
    string(APPEND failures "imported from lexorin.dll outside namespace norvane: ${import}\n")
  endif()
endforeach()

execute_process(COMMAND "${NM}" "${EXE}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${EXE} failed: ${rc}")
endif()
if(NOT symbols MATCHES "\n[0-9a-f]+ T wmain\n")
  string(APPEND failures "no wide entry point wmain\n")
endif()
if(symbols MATCHES "\n[0-9a-f]+ T main\n")
  string(APPEND failures "a narrow entry point main besides wmain\n")
endif()

string(REPLACE ";" "\n  " listing "${imports}")
message(STATUS "${EXE} imports:\n  ${listing}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
