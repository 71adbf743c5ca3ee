# Runs the programs (through EMULATOR, a list, when given; each run for at most 60 s) in a fresh
# folder inside FOLDER whose name, like the files in it, has letters from outside any one ANSI
# code page: orbigrid must write the model with the SHA-256 EXPECTED there, orbigrid-preview
# must draw it into exactly PICTURE, and its errors must name the files as given. CMake alone,
# so that it runs on Windows too. Usage:
#   cmake -DPROGRAM=<orbigrid> -DPREVIEW=<orbigrid-preview> [-DEMULATOR=<words>]
#         -DFOLDER=<folder> -DEXPECTED=<digest> -DPICTURE=<svg> -P check_file_names.cmake

include("${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake")
set(program_streams "${FOLDER}/streams")

set(work "${FOLDER}/Jürgen 模型")
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${work}")
# Wine takes Unix file names and arguments through the locale's character set.
if(EMULATOR)
  set(ENV{LC_ALL} C.UTF-8)
endif()

# Runs one program in the folder; sets `status` and `errors`, the latter with line feeds only,
# as Windows writes its text-mode standard error with CR LF.
macro(run_in_folder)
  run_with_time_limit(status COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY "${work}"
    ERROR_VARIABLE errors)
  string(REPLACE "\r\n" "\n" errors "${errors}")
endmacro()

run_in_folder("${PROGRAM}")
file(SHA256 "${work}/orbigrid.cmod" digest)
if(NOT status STREQUAL "0" OR NOT digest STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "orbigrid in ${work}: status ${status}, SHA-256 ${digest}, "
    "expected 0 and ${EXPECTED} (model_sha256 in tests/model_facts.cmake)\n${errors}")
endif()

file(RENAME "${work}/orbigrid.cmod" "${work}/grid ü 模型.cmod")
run_in_folder("${PREVIEW}" "grid ü 模型.cmod" "out 模型.svg")
if(NOT status STREQUAL "0" OR NOT errors STREQUAL "")
  message(FATAL_ERROR "orbigrid-preview: status ${status}, expected 0\n${errors}")
endif()
file(SHA256 "${work}/out 模型.svg" drawn)
file(SHA256 "${PICTURE}" expected_picture)
if(NOT drawn STREQUAL expected_picture)
  message(FATAL_ERROR "out 模型.svg is not ${PICTURE}: if the model changed on purpose, draw "
    "that again with the README's preview command")
endif()

# Each error names the file: reading it, the line at fault in it, writing it.
file(WRITE "${work}/bad 模型.cmod" "#celmodel__ascii\nmesh\nvertexdesc\nposition f2\n")
set(cases
  "missing 模型.cmod|out.svg|cannot read missing 模型.cmod: No such file or directory"
  "bad 模型.cmod|out.svg|bad 模型.cmod:4: expected \"f3\", found \"f2\""
  "grid ü 模型.cmod|no 图/out.svg|cannot write no 图/out.svg: No such file or directory")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 model)
  list(GET case 1 picture)
  list(GET case 2 message)
  run_in_folder("${PREVIEW}" "${model}" "${picture}")
  if(NOT status STREQUAL "1" OR NOT errors STREQUAL "orbigrid-preview: ${message}\n")
    message(FATAL_ERROR "orbigrid-preview \"${model}\" \"${picture}\": status ${status}, "
      "expected 1, and\n${errors}expected\norbigrid-preview: ${message}")
  endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
message(STATUS "file names outside the ANSI code page: the model, the picture and the errors")
