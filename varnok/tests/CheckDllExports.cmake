# cmake -DDLL=<varnok.dll> -DIMPORT_LIB=<libvarnok.dll.a> -DOBJDUMP=<objdump>
#       -DNM=<nm> -P CheckDllExports.cmake
#
# The Windows counterpart of the exported-symbol test: varnok.dll must export
# the members of norvane::VarnokMgr, every one of them, and nothing else, and
# its import library must sit in lib/ and name exactly those exports of
# varnok.dll (so a stale or foreign import library is caught too).
cmake_minimum_required(VERSION 3.25)
foreach(var DLL IMPORT_LIB OBJDUMP NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckDllExports.cmake needs -D${var}=...")
  endif()
endforeach()
foreach(file "${DLL}" "${IMPORT_LIB}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "missing: ${file}")
  endif()
endforeach()
get_filename_component(lib_dir "${IMPORT_LIB}" DIRECTORY)
get_filename_component(lib_dir_name "${lib_dir}" NAME)
if(NOT lib_dir_name STREQUAL "lib")
  message(FATAL_ERROR "the import library is not in lib/: ${IMPORT_LIB}")
endif()

# The export table as objdump -p prints it: after the line
# "[Ordinal/Name Pointer] Table", one "\t[ n] name" line per exported name.
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}"
  OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed: ${rc}")
endif()
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DLL} has no export name table")
endif()
string(SUBSTRING "${dump}" ${at} -1 dump)
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" lines "${dump}")
set(exports "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${line}")
  list(APPEND exports "${name}")
endforeach()

# A member of VarnokMgr mangles as _ZN7norvane9VarnokMgr, then its own name
# (a length-prefixed identifier or a special member's code: C1/C2
# constructors, D0/D1/D2 destructors, an operator's two letters), then the E
# that closes the nested name. Anything else -- a free function, a template
# instance, a member of another class or of a class nested in VarnokMgr, the
# class's vtable or type info -- must not leave the library.
set(members "")
set(strays "")
foreach(name IN LISTS exports)
  set(member "")
  if(name MATCHES "^_ZN7norvane9VarnokMgr([0-9]+)(.*)$")
    set(length ${CMAKE_MATCH_1})
    set(rest "${CMAKE_MATCH_2}")
    string(LENGTH "${rest}" rest_length)
    if(rest_length GREATER length)
      string(SUBSTRING "${rest}" 0 ${length} identifier)
      string(SUBSTRING "${rest}" ${length} 1 closing)
      if(closing STREQUAL "E")
        set(member "${identifier}")
      endif()
    endif()
  elseif(name MATCHES "^_ZN7norvane9VarnokMgr(C[12]|D[012])E")
    set(member "${CMAKE_MATCH_1}")
  elseif(name MATCHES "^_ZN7norvane9VarnokMgraSE")
    set(member "operator=")
  endif()
  if(member STREQUAL "")
    list(APPEND strays "${name}")
  else()
    list(APPEND members "${member}")
  endif()
endforeach()
list(REMOVE_DUPLICATES members)

set(expected
  C1 C2 D1 D2 operator= VersionCheck IsValid setRadixStrokeSourcePref
  readVarnok write readVarnokBinary readVarnokBinaryBuf
  radix stroke totalStrokes totalZefraStrokes getZefraCID getNumVals
  getUTF32ForCID getPronounceData getkHanYuData)
set(missing "")
foreach(member IN LISTS expected)
  if(NOT member IN_LIST members)
    list(APPEND missing "${member}")
  endif()
endforeach()

# The import library: one __imp_ symbol per export, and the DLL's name.
execute_process(COMMAND "${NM}" -g --defined-only "${IMPORT_LIB}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} ${IMPORT_LIB} failed: ${rc}")
endif()
string(REGEX MATCHALL " I __imp_[^\n]+" imports "${symbols}")
list(TRANSFORM imports REPLACE "^ I __imp_" "")
list(SORT imports)
set(sorted_exports ${exports})
list(SORT sorted_exports)
get_filename_component(dll_name "${DLL}" NAME_WE)

list(LENGTH exports count)
string(REPLACE ";" "\n  " listing "${exports}")
message(STATUS "${DLL} exports ${count} names:\n  ${listing}")
set(failures "")
if(count EQUAL 0)
  string(APPEND failures "no exports at all\n")
endif()
foreach(name IN LISTS strays)
  string(APPEND failures "exported but not a member of norvane::VarnokMgr: ${name}\n")
endforeach()
foreach(member IN LISTS missing)
  string(APPEND failures "member of norvane::VarnokMgr not exported: ${member}\n")
endforeach()
if(NOT imports STREQUAL sorted_exports)
  string(APPEND failures "${IMPORT_LIB} does not import exactly the exports of ${DLL}\n")
endif()
if(NOT symbols MATCHES " I ${dll_name}_dll_iname\n")
  string(APPEND failures "${IMPORT_LIB} does not name ${dll_name}.dll\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
