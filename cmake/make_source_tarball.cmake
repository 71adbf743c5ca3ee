# Makes the source tarball OUT, <TOP>.tar.gz, from the commit checked out in the git clone
# SOURCE, the same bytes from every clone of that commit: exactly its committed files, as
# git archive gives them, under the folder TOP/; each folder and each file committed as
# executable 755, every other file 644; the names sorted (GNU tar's --sort=name: the entries
# of each folder in the order of their names' bytes, whatever the locale); owner and group 0,
# without names; one time for all, the packages' (source_date_epoch.cmake); GNU tar's format,
# compressed with gzip -9n. A tree whose files differ from the commit is refused before this
# script runs (check_packaging.cmake, which source_tarball and dist run first). Usage:
#   cmake -DSOURCE=<clone> -DGIT=<git> -DTAR=<GNU tar> -DGZIP=<gzip> -DTOP=<folder name>
#         -DSTAGING=<folder> -DEPOCH_FILE=<file> -DOUT=<file.tar.gz> -DPASSED=<file>
#         -P make_source_tarball.cmake
#   cmake -E compare_files <file> <file>
# A source tree that is not itself a clone is refused in one line, and no PASSED file left,
# for the step's next command, compare_files, to fail without a word more.
include("${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")
file(REMOVE "${PASSED}" "${OUT}")

# A tree without .git inside another clone is no clone of its own: git would archive the other.
execute_process(COMMAND "${GIT}" -C "${SOURCE}" rev-parse --show-toplevel
  OUTPUT_VARIABLE top_level ERROR_VARIABLE git_error RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${SOURCE}" source_path)
if(status STREQUAL "0")
  file(REAL_PATH "${top_level}" top_level)
endif()
if(NOT status STREQUAL "0" OR NOT top_level STREQUAL source_path)
  string(REGEX REPLACE "\n.*" "" git_error "${git_error}")
  if(status STREQUAL "0")
    set(git_error "it lies inside the clone ${top_level}")
  endif()
  message(NOTICE "source_tarball: ${SOURCE} is no git clone (${git_error}): the tarball is "
                 "made from a clone's committed files")
  return()
endif()

orbigrid_take_epoch("${EPOCH_FILE}")
file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${STAGING}/tree")
orbigrid_run("${GIT}" -C "${SOURCE}" archive --format=tar "--prefix=${TOP}/"
             "--output=${STAGING}/committed.tar" HEAD)
orbigrid_run("${TAR}" -xf "${STAGING}/committed.tar" -C "${STAGING}/tree")
orbigrid_settle("${STAGING}/tree/${TOP}")
orbigrid_run("${CMAKE_COMMAND}" -E env LC_ALL=C "${TAR}" --create "--file=${STAGING}/${TOP}.tar"
             --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
             "--mtime=@$ENV{SOURCE_DATE_EPOCH}" -C "${STAGING}/tree" "${TOP}")
execute_process(COMMAND "${GZIP}" -9 -n -c "${STAGING}/${TOP}.tar" OUTPUT_FILE "${OUT}"
                RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip could not compress ${STAGING}/${TOP}.tar: ${status}")
endif()
file(REMOVE_RECURSE "${STAGING}")
file(WRITE "${PASSED}" "")
