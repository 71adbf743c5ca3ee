# Checks, before packages are made, what they need, and says in one line what is missing: the
# release notes NEWS, if given, must begin with VERSION's entry, dated (an unreleased entry for
# the next version may stand above it); the git clone SOURCE, if given, must hold its commit's
# files, for the source tarball is that commit and every other package is made from the tree;
# DIST, if given, must be a folder that can be made and written into. STEP, if given, begins
# the line. Usage:
#   cmake [-DSTEP=<name>] [-DNEWS=<NEWS.md> -DVERSION=<version>] [-DSOURCE=<clone> -DGIT=<git>]
#         [-DDIST=<folder>] -DPASSED=<file> -P check_packaging.cmake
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
if(DEFINED NEWS AND unreleased_version STREQUAL VERSION)
  message(NOTICE "${step}${unreleased_where}: the entry for version ${VERSION} is unreleased: "
                 "give it the release's date in place of (unreleased)")
  return()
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

# Files git tracks that differ from the commit, staged or not, deleted or retyped, count;
# untracked files do not: no package takes a file that no committed file names, and a build or
# dist folder of any name, a log or a note may lie in the tree beside the sources. Without
# --no-optional-locks, git status would write the index, which the builder may not.
if(DEFINED SOURCE)
  execute_process(COMMAND "${GIT}" --no-optional-locks -C "${SOURCE}" status --porcelain
                          --untracked-files=no
    OUTPUT_VARIABLE changes ERROR_VARIABLE git_error RESULT_VARIABLE status
    ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status STREQUAL "0")
    string(REGEX REPLACE "\n.*" "" git_error "${git_error}")
    message(NOTICE "${step}git cannot tell whether ${SOURCE} holds its commit's files: ${git_error}")
    return()
  endif()
  # One line for each file: git quotes a name with a line feed in it; a ";" would split the list.
  string(REPLACE ";" "," changes "${changes}")
  string(REGEX MATCHALL "[^\n]+" changed "${changes}")
  list(LENGTH changed count)
  if(count GREATER 0)
    set(files "${count} files differ")
    if(count EQUAL 1)
      set(files "1 file differs")
    endif()
    message(NOTICE "${step}${SOURCE}: ${files} from the commit (git status): "
                   "commit the changes, or stash them, before making a release")
    return()
  endif()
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
