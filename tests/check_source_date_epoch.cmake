# Runs the packages' time script SCRIPT (cmake/source_date_epoch.cmake) in a fresh FOLDER on
# changelogs whose newest entry has each date below, without SOURCE_DATE_EPOCH, then with one,
# and checks the time it writes, and that it refuses a SOURCE_DATE_EPOCH that is no time and
# a changelog without a date. Usage:
#   cmake -DSCRIPT=<source_date_epoch.cmake> -DFOLDER=<folder> -P check_source_date_epoch.cmake

# Each date and its seconds since 1970, as GNU date reads it: leap days, offsets both ways,
# hours and months with a leading zero.
set(cases
  "Thu, 24 Dec 2026 12:00:00 +0000=1798113600"
  "Thu, 01 Jan 1970 00:00:00 +0000=0"
  "Tue, 29 Feb 2000 23:59:59 +1400=951818399"
  "Mon, 01 Mar 2027 09:05:07 -0130=1803897307"
  "Fri, 31 Dec 2100 08:09:08 +0545=4133903048")

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(changelog "${FOLDER}/changelog")
set(out "${FOLDER}/epoch")

# Runs SCRIPT with the environment settings given; sets status and written.
function(run_script)
  file(REMOVE "${out}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${ARGN}
                          "${CMAKE_COMMAND}" "-DCHANGELOG=${changelog}" "-DOUT=${out}" -P "${SCRIPT}"
                  RESULT_VARIABLE script_status OUTPUT_QUIET ERROR_QUIET)
  set(written "")
  if(EXISTS "${out}")
    file(READ "${out}" written)
    string(STRIP "${written}" written)
  endif()
  set(status "${script_status}" PARENT_SCOPE)
  set(written "${written}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "=" ";" case "${case}")
  list(GET case 0 date)
  list(GET case 1 expected)
  # The newest entry comes first; the older one's date must not count.
  file(WRITE "${changelog}"
       "orbigrid (1.1) unstable; urgency=medium\n\n  * Newer.\n\n -- A <a@example.org>  ${date}\n\n"
       "orbigrid (1.0) unstable; urgency=medium\n\n  * Older.\n\n"
       " -- A <a@example.org>  Sat, 01 Jan 2000 00:00:00 +0000\n")
  run_script(--unset=SOURCE_DATE_EPOCH)
  if(NOT status STREQUAL "0" OR NOT written STREQUAL "${expected}")
    string(APPEND failures "\n  ${date}: wrote \"${written}\" (status ${status}), expected ${expected}")
  endif()
endforeach()

run_script(SOURCE_DATE_EPOCH=1234567890)
if(NOT written STREQUAL "1234567890")
  string(APPEND failures "\n  SOURCE_DATE_EPOCH=1234567890: wrote \"${written}\"")
endif()
run_script(SOURCE_DATE_EPOCH=yesterday)
if(status STREQUAL "0")
  string(APPEND failures "\n  SOURCE_DATE_EPOCH=yesterday: accepted, wrote \"${written}\"")
endif()
file(WRITE "${changelog}" "orbigrid (1.0) unstable; urgency=medium\n\n -- A <a@example.org>\n")
run_script(--unset=SOURCE_DATE_EPOCH)
if(status STREQUAL "0")
  string(APPEND failures "\n  a changelog without a date: accepted, wrote \"${written}\"")
endif()

file(REMOVE_RECURSE "${FOLDER}")
if(failures)
  message(FATAL_ERROR "source_date_epoch.cmake:${failures}")
endif()
