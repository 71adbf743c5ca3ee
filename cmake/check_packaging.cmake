# Checks, before packages are made, what they need, and says in one line what is missing: the
# release notes NEWS, if given, must begin with VERSION's entry; DIST, if given, must be a
# folder that can be made and written into. STEP, if given, begins the line. Usage:
#   cmake [-DSTEP=<name>] [-DNEWS=<NEWS.md> -DVERSION=<version>] [-DDIST=<folder>]
#         -DPASSED=<file> -P check_packaging.cmake
#   cmake -E compare_files <file> <file>
# A refusal prints its line and leaves no PASSED file, so that the step's next command,
# compare_files, fails without a word more: message(FATAL_ERROR) would add CMake's own lines
# about where the script stopped.
include("${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake")
file(REMOVE "${PASSED}")
set(step "")
if(DEFINED STEP)
  set(step "${STEP}: ")
endif()

if(DEFINED NEWS)
  orbigrid_read_release_notes("${NEWS}")
endif()
if(DEFINED NEWS AND NOT release_1_version STREQUAL VERSION)
  set(found OFF)
  foreach(entry RANGE 1 ${release_count})
    if(release_${entry}_version STREQUAL VERSION)
      set(found ON)
    endif()
  endforeach()
  if(found)
    message(NOTICE "${step}${NEWS} begins with the entry for version ${release_1_version}, "
                   "not ${VERSION}: the newest entry, at its top, must be this version's")
  else()
    message(NOTICE "${step}${NEWS} has no entry for version ${VERSION}: add one at its top")
  endif()
  return()
endif()

if(DEFINED DIST)
  # Made if need be, then written into: the folder may exist but be read-only.
  set(probe "${DIST}/.orbigrid-dist-probe")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E make_directory "${DIST}"
                  RESULT_VARIABLE made OUTPUT_QUIET ERROR_QUIET)
  if(made STREQUAL "0")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${probe}"
                    RESULT_VARIABLE made OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE "${probe}")
  endif()
  if(NOT made STREQUAL "0")
    message(NOTICE "${step}cannot write into ORBIGRID_DIST_DIR, ${DIST}: configure with "
                   "-DORBIGRID_DIST_DIR=<a folder you may write into>")
    return()
  endif()
endif()

file(WRITE "${PASSED}" "")
