# cmake -DNM=<nm> -DLIBRARY=<libvarnok.so> -P ExportedSymbols.cmake
# Fails when the library's dynamic symbol table defines anything but the
# members of norvane::VarnokMgr (the symbols that the linker itself adds to
# every shared object excepted).
execute_process(COMMAND "${NM}" -D --defined-only -C "${LIBRARY}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(members 0)
set(strangers "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; the name may contain spaces.
  if(NOT line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  if(name MATCHES "^norvane::VarnokMgr::")
    math(EXPR members "${members} + 1")
  elseif(NOT name MATCHES "^(_init|_fini|_edata|_end|__bss_start|_DYNAMIC|_GLOBAL_OFFSET_TABLE_)$")
    string(APPEND strangers "  ${name}\n")
  endif()
endforeach()
if(NOT strangers STREQUAL "")
  message(FATAL_ERROR "${LIBRARY} exports symbols that are not members of norvane::VarnokMgr:\n${strangers}")
endif()
if(members EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports no member of norvane::VarnokMgr")
endif()
message(STATUS "${members} exported symbols, all members of norvane::VarnokMgr")
