# Runs the scripts that read the release notes (cmake/release_notes.cmake) on release notes
# written into a fresh FOLDER: the packages' time (SCRIPT, cmake/source_date_epoch.cmake),
# without SOURCE_DATE_EPOCH and with one, a manual page's header and the check that dist runs
# first (the scripts beside SCRIPT), and the check of the Debian changelog beside this one,
# with an unreleased entry at the top too; and checks what each writes, and
# that each refuses, naming the file and the line, release notes it cannot take. Usage:
#   cmake -DSCRIPT=<source_date_epoch.cmake> -DFOLDER=<folder> -P check_source_date_epoch.cmake

cmake_minimum_required(VERSION 3.20)
get_filename_component(scripts "${SCRIPT}" DIRECTORY)
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(news "${FOLDER}/NEWS.md")
set(out "${FOLDER}/out")
set(failures "")

# Runs the script NAME of the scripts' folder with the -D definitions given after it, without
# SOURCE_DATE_EPOCH, or with the environment setting ENV; sets status, written (what it wrote
# into OUT) and said (what it printed on standard error).
function(run_script name)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "ENV" "")
  if(NOT DEFINED run_ENV)
    set(run_ENV --unset=SOURCE_DATE_EPOCH)
  endif()
  file(REMOVE "${out}")
  set(definitions "")
  foreach(definition IN LISTS run_UNPARSED_ARGUMENTS)
    list(APPEND definitions "-D${definition}")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${run_ENV}
                          "${CMAKE_COMMAND}" ${definitions} "-DOUT=${out}" -P "${scripts}/${name}"
                  RESULT_VARIABLE script_status OUTPUT_QUIET ERROR_VARIABLE script_said)
  set(written "")
  if(EXISTS "${out}")
    file(READ "${out}" written)
  endif()
  set(status "${script_status}" PARENT_SCOPE)
  set(written "${written}" PARENT_SCOPE)
  set(said "${script_said}" PARENT_SCOPE)
endfunction()

# The newest entry's heading date, then as the manual pages write it, and the seconds since
# 1970, as GNU date reads it: noon UTC when no time is given, leap days, offsets both ways, a
# local date before 1970 that is 1970 in UTC.
set(cases
  "2026-12-24|December 24, 2026|1798113600"
  "1970-01-01 00:00 +0000|January 1, 1970|0"
  "2000-02-29 23:59:59 +1400|February 29, 2000|951818399"
  "2027-03-01 09:05:07 -0130|March 1, 2027|1803897307"
  "2100-12-31 08:09:08 +0545|December 31, 2100|4133903048"
  "1969-12-31 23:00 -0100|December 31, 1969|0")
# Words above the first entry, and in the changes, that a list would split or a regular
# expression take for its own; a change whose lines end at the 78th column and at the 77th, as
# the next word would end at the 79th.
set(news_text_before "# orbigrid release notes\n\nWords; and [brackets: not an entry.\n\n## orbigrid 1.1 (")
string(CONCAT news_text_after ")\n\n- Newer; a [bracket, a \\ and a $ sign.\n"
  "* Wrapped at the 78th column: this first line of the change ends just there,\n"
  "  and the second at the 77th, as one more word, of one letter, would end at a 79th.\n\n"
  "## orbigrid 1.0 (1960-01-01)\n\n- Older,\n    in two lines.\n")
file(WRITE "${FOLDER}/page.1" ".TH T 1 \"@ORBIGRID_DATE@\" \"orbigrid @ORBIGRID_VERSION@\" \"User Commands\"\n.SH NAME\n")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 date)
  list(GET case 1 long_date)
  list(GET case 2 seconds)
  file(WRITE "${news}" "${news_text_before}${date}${news_text_after}")
  run_script(source_date_epoch.cmake "NEWS=${news}")
  if(NOT status STREQUAL "0" OR NOT written STREQUAL "${seconds}\n")
    string(APPEND failures "\n  ${date}: the time \"${written}\" (status ${status}), expected ${seconds}: ${said}")
  endif()
  run_script(configure_manual_page.cmake "NEWS=${news}" VERSION=1.1.7 "IN=${FOLDER}/page.1")
  if(NOT status STREQUAL "0" OR NOT written MATCHES "^\\.TH T 1 \"${long_date}\" \"orbigrid 1\\.1\\.7\" ")
    string(APPEND failures "\n  ${date}: the manual page (status ${status}) begins\n${written}${said}")
  endif()
endforeach()

run_script(source_date_epoch.cmake "NEWS=${news}" ENV SOURCE_DATE_EPOCH=1234567890)
if(NOT written STREQUAL "1234567890\n")
  string(APPEND failures "\n  SOURCE_DATE_EPOCH=1234567890: wrote \"${written}\"")
endif()
run_script(source_date_epoch.cmake "NEWS=${news}" ENV SOURCE_DATE_EPOCH=yesterday)
if(status STREQUAL "0")
  string(APPEND failures "\n  SOURCE_DATE_EPOCH=yesterday: accepted, wrote \"${written}\"")
endif()

# The check before the packages: this version's entry at the top, a dist folder it can make.
set(passed "${FOLDER}/passed")
set(check_cases
  "1.1|${FOLDER}/dist||"
  "1.2|${FOLDER}/dist|dist: ${news} has no entry for version 1.2: add one at its top|"
  "1.0|${FOLDER}/dist|dist: ${news} begins with the entry for version 1.1, not 1.0: |"
  "1.1|${FOLDER}/page.1/dist|dist: cannot write into ORBIGRID_DIST_DIR, ${FOLDER}/page.1/dist: |")
foreach(case IN LISTS check_cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 version)
  list(GET case 1 dist)
  list(GET case 2 message)
  file(REMOVE "${passed}")
  run_script(check_packaging.cmake STEP=dist "NEWS=${news}" "VERSION=${version}" "DIST=${dist}"
             "PASSED=${passed}")
  if(message STREQUAL "")
    if(NOT EXISTS "${passed}" OR NOT said STREQUAL "")
      string(APPEND failures "\n  the check refused version ${version}, ${dist}: ${said}")
    endif()
  else()
    string(FIND "${said}" "${message}" found)
    string(REGEX MATCHALL "\n." lines "${said}")
    if(EXISTS "${passed}" OR NOT found EQUAL 0 OR NOT lines STREQUAL "")
      string(APPEND failures "\n  the check of version ${version}, ${dist}: said \"${said}\", expected one line \"${message}...\"")
    endif()
  endif()
endforeach()

# The next release's entry, unreleased, above the last release's: the time and the manual
# page's date are still the dated entry's, and so must the Debian changelog's be; the check
# before the packages and that of the Debian changelog take the dated version and refuse the
# unreleased one, naming its line.
file(WRITE "${news}" "# orbigrid release notes\n\n## orbigrid 1.2 (unreleased)\n\n- Next.\n\n"
     "## orbigrid 1.1 (2026-12-24)\n\n- A change.\n\n## orbigrid 1.0 (1960-01-01)\n\n- Older.\n")
run_script(source_date_epoch.cmake "NEWS=${news}")
if(NOT status STREQUAL "0" OR NOT written STREQUAL "1798113600\n")
  string(APPEND failures "\n  below an unreleased entry: the time \"${written}\" (status ${status}), expected 1798113600: ${said}")
endif()
run_script(configure_manual_page.cmake "NEWS=${news}" VERSION=1.1 "IN=${FOLDER}/page.1")
if(NOT status STREQUAL "0" OR NOT written MATCHES "^\\.TH T 1 \"December 24, 2026\" \"orbigrid 1\\.1\" ")
  string(APPEND failures "\n  below an unreleased entry: the manual page (status ${status}) begins\n${written}${said}")
endif()
set(unreleased_refusal "${news}:3: the entry for version 1.2 is unreleased: give it the release's date")
foreach(version IN ITEMS 1.1 1.2)
  file(REMOVE "${passed}")
  run_script(check_packaging.cmake STEP=dist "NEWS=${news}" "VERSION=${version}"
             "DIST=${FOLDER}/dist" "PASSED=${passed}")
  string(FIND "${said}" "dist: ${unreleased_refusal}" found)
  if(version STREQUAL "1.1" AND (NOT EXISTS "${passed}" OR NOT said STREQUAL ""))
    string(APPEND failures "\n  the check refused version 1.1 below an unreleased 1.2: ${said}")
  elseif(version STREQUAL "1.2" AND (EXISTS "${passed}" OR NOT found EQUAL 0))
    string(APPEND failures "\n  the check of the unreleased 1.2: said \"${said}\", expected \"dist: ${unreleased_refusal}...\"")
  endif()
  file(WRITE "${FOLDER}/changelog"
       "orbigrid (${version}-1~bookworm) bookworm; urgency=medium\n\n  * Release ${version}.\n\n"
       " -- The orbigrid authors <orbigrid@example.org>  Thu, 24 Dec 2026 12:00:00 +0000\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DCHANGELOG=${FOLDER}/changelog" "-DNEWS=${news}"
                          "-DVERSION=${version}" -P "${CMAKE_CURRENT_LIST_DIR}/check_debian_changelog.cmake"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  string(FIND "${said}" "${unreleased_refusal}" found)
  if(version STREQUAL "1.1" AND NOT status STREQUAL "0")
    string(APPEND failures "\n  the Debian changelog of 1.1 below an unreleased 1.2 refused: ${said}")
  elseif(version STREQUAL "1.2" AND (status STREQUAL "0" OR found EQUAL -1))
    string(APPEND failures "\n  the Debian changelog of the unreleased 1.2: status ${status}, expected a refusal \"${unreleased_refusal}\": ${said}")
  endif()
endforeach()

# Release notes that every script refuses, and the line each names.
set(refused
  "## orbigrid 1.1\n\n- A change.\n=1"
  "## orbigrid 1.1 (24.12.2026)\n\n- A change.\n=1"
  "## orbigrid 1.1 (2026-02-29)\n\n- A change.\n=1"
  "## orbigrid 1.1 (2026-13-01)\n\n- A change.\n=1"
  "## orbigrid 1.1 (2026-12-24 25:00 +0000)\n\n- A change.\n=1"
  "## orbigrid 1.1 (2026-12-24 12:00)\n\n- A change.\n=1"
  "## orbigrid 1.0 (2026-12-24)\n\n- A change.\n\n## orbigrid 1.1 (2025-12-24)\n\n- Another.\n=5"
  "## orbigrid 1.1 (2025-12-24)\n\n- A change.\n\n## orbigrid 1.0 (2026-12-24)\n\n- Another.\n=5"
  "## orbigrid 1.1 (2026-12-24)\n\n## orbigrid 1.0 (2025-12-24)\n\n- A change.\n=1"
  "## orbigrid 1.1 (2026-12-24)\n\n- A change.\n\nA paragraph.\n=5"
  "## orbigrid 1.1 (2026-12-24)\n\n- A change.\n\n## orbigrid 1.0 (unreleased)\n\n- Another.\n=5"
  "## orbigrid 1.0 (unreleased)\n\n- A change.\n\n## orbigrid 1.0 (2025-12-24)\n\n- Another.\n=5"
  "## orbigrid 1.1 (unreleased)\n\n## orbigrid 1.0 (2025-12-24)\n\n- A change.\n=1"
  "## orbigrid 1.1 (unreleased)\n\n- A change.\n="
  "# orbigrid release notes\n\nNo entry yet.\n=")
foreach(case IN LISTS refused)
  string(REGEX REPLACE "=[0-9]*$" "" text "${case}")
  string(REGEX REPLACE "^.*=" "" line "${case}")
  file(WRITE "${news}" "${text}")
  set(where "${news}:${line}")
  if(line STREQUAL "")
    set(where "${news} holds no release")
  endif()
  foreach(script IN ITEMS source_date_epoch.cmake configure_manual_page.cmake)
    run_script(${script} "NEWS=${news}" VERSION=1.1 "IN=${FOLDER}/page.1")
    # CMake breaks an error's lines at spaces.
    string(REGEX REPLACE "[ \n]+" " " said "${said}")
    string(FIND "${said}" "${where}" found)
    if(status STREQUAL "0" OR found EQUAL -1)
      string(REPLACE "\n" "\\n" text "${text}")
      string(APPEND failures "\n  ${script} on \"${text}\": status ${status}, expected a refusal naming ${where}: ${said}")
    endif()
  endforeach()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
if(failures)
  message(FATAL_ERROR "The scripts that read the release notes:${failures}")
endif()
