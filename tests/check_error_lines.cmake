# The programs' failures through the Windows code (run on Windows, or under Wine): orbigrid's
# line when a folder named orbigrid.cmod is in its way; orbigrid-preview's error lines, from
# the table preview_errors.txt that the POSIX tests read too, each failed run leaving its folder
# as it was; and the preview's partial file, created only under a name no file has (_O_EXCL)
# and renamed over the earlier picture once complete. CMake alone, so that it runs on Windows.
# Also the preview's --help and --version, on standard output. Usage:
#   cmake -DPROGRAM=<orbigrid> -DPREVIEW=<orbigrid-preview> [-DEMULATOR=<words>]
#         -DFOLDER=<folder> -DPICTURE=<svg> -DVERSION=<version> -P check_error_lines.cmake

cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake")
set(program_streams "${FOLDER}/streams")

file(REMOVE_RECURSE "${FOLDER}")
set(failures "")

# Runs a program in `folder`; sets `status`, `output` and `errors`, the latter with line feeds
# only, as Windows writes its text-mode standard error with CR LF.
function(run_in folder)
  run_with_time_limit(status COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY "${folder}"
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REPLACE "\r\n" "\n" errors "${errors}")
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# Every entry below `folder`, one a line, a folder with a slash, a file with its SHA-256.
function(list_entries folder variable)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${folder}/${entry}")
      string(APPEND text "${entry}/\n")
    else()
      file(SHA256 "${folder}/${entry}" digest)
      string(APPEND text "${entry} ${digest}\n")
    endif()
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Adds to `failures` what the last run in `folder` did other than exit with `expected_status`,
# print `expected_errors` on standard error and nothing on standard output, and leave the
# entries `expected_entries`.
function(expect_run what folder expected_status expected_errors expected_entries)
  list_entries("${folder}" entries)
  if(NOT status STREQUAL expected_status OR NOT output STREQUAL ""
     OR NOT errors STREQUAL expected_errors)
    string(APPEND failures "${what}: status ${status}, expected ${expected_status}; standard "
      "output \"${output}\", expected nothing; standard error\n${errors}expected\n"
      "${expected_errors}")
  endif()
  if(NOT entries STREQUAL expected_entries)
    string(APPEND failures "${what}: the folder holds\n${entries}expected\n${expected_entries}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The program's model, for the preview.
set(work "${FOLDER}/preview")
file(MAKE_DIRECTORY "${work}")
run_in("${work}" "${PROGRAM}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "orbigrid in ${work}: status ${status}, expected 0\n${errors}")
endif()

# orbigrid with a folder in the way of its model file. Windows does not open a folder as a file
# (ERROR_ACCESS_DENIED), which its C library reports as EACCES; POSIX systems say EISDIR.
set(blocked "${FOLDER}/blocked")
file(WRITE "${blocked}/orbigrid.cmod/kept" "kept\n")
list_entries("${blocked}" blocked_entries)
run_in("${blocked}" "${PROGRAM}")
expect_run("orbigrid with a folder orbigrid.cmod in the way" "${blocked}" 1
  "orbigrid: cannot open orbigrid.cmod: Permission denied\n" "${blocked_entries}")

# The preview's failures, each from the folder the table describes.
file(WRITE "${work}/bad.cmod" "#celmodel__ascii\nmesh\nvertexdesc\nposition f2\n")
file(WRITE "${work}/out.svg" "an earlier picture\n")
file(WRITE "${work}/folder.svg/kept" "kept\n")
list_entries("${work}" work_entries)
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/preview_errors.txt" rows)
set(row_count 0)
foreach(row IN LISTS rows)
  # A checkout with CR LF line ends.
  string(REGEX REPLACE "\r$" "" row "${row}")
  if(row STREQUAL "" OR row MATCHES "^#")
    continue()
  endif()
  if(NOT row MATCHES "^([^|]+) \\| ([0-9]+) \\| (.+)$")
    message(FATAL_ERROR "preview_errors.txt: not arguments | status | line: ${row}")
  endif()
  set(arguments_text "${CMAKE_MATCH_1}")
  string(REPLACE " " ";" arguments "${arguments_text}")
  set(expected_status "${CMAKE_MATCH_2}")
  set(expected_line "${CMAKE_MATCH_3}")
  run_in("${work}" "${PREVIEW}" ${arguments})
  expect_run("orbigrid-preview ${arguments_text}" "${work}" "${expected_status}"
    "${expected_line}\n" "${work_entries}")
  math(EXPR row_count "${row_count} + 1")
endforeach()
if(row_count EQUAL 0)
  message(FATAL_ERROR "preview_errors.txt has no rows")
endif()

# --help and --version: standard output, status 0, the folder as it was.
run_in("${work}" "${PREVIEW}" --version)
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT status STREQUAL "0" OR NOT output STREQUAL "orbigrid-preview ${VERSION}\n"
   OR NOT errors STREQUAL "")
  string(APPEND failures "orbigrid-preview --version: status ${status}, expected 0; standard "
    "output \"${output}\", expected \"orbigrid-preview ${VERSION}\"; standard error\n${errors}")
endif()
run_in("${work}" "${PREVIEW}" orbigrid.cmod --help)
if(NOT status STREQUAL "0" OR NOT output MATCHES "^usage: orbigrid-preview MODEL SVG\r?\n"
   OR NOT errors STREQUAL "")
  string(APPEND failures "orbigrid-preview orbigrid.cmod --help: status ${status}, expected 0; "
    "standard output \"${output}\", expected the usage first; standard error\n${errors}")
endif()
list_entries("${work}" entries)
if(NOT entries STREQUAL work_entries)
  string(APPEND failures "orbigrid-preview --help and --version: the folder holds\n${entries}"
    "expected\n${work_entries}")
endif()

# A complete picture replaces the earlier one. A file already has the partial file's first
# name: the preview must leave it as it was and write under another name.
set(replace "${FOLDER}/replace")
file(COPY "${work}/orbigrid.cmod" DESTINATION "${replace}")
file(WRITE "${replace}/out.svg" "an earlier picture\n")
set(taken "not the preview's\n")
file(WRITE "${replace}/out.svg.partial0" "${taken}")
file(SHA256 "${replace}/orbigrid.cmod" model_digest)
file(SHA256 "${PICTURE}" picture_digest)
string(SHA256 taken_digest "${taken}")
run_in("${replace}" "${PREVIEW}" orbigrid.cmod out.svg)
expect_run("orbigrid-preview orbigrid.cmod out.svg beside out.svg.partial0" "${replace}" 0 ""
  "orbigrid.cmod ${model_digest}\nout.svg ${picture_digest}\nout.svg.partial0 ${taken_digest}\n")

if(NOT failures STREQUAL "")
  # As written, unwrapped.
  message(NOTICE "${failures}")
  message(FATAL_ERROR "the runs above did not do as expected")
endif()
file(REMOVE_RECURSE "${FOLDER}")
message(STATUS "orbigrid's and orbigrid-preview's failures: ${row_count} preview errors, the "
  "folders as they were, the partial file")
