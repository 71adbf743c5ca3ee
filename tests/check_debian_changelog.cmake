# The Debian package's changelog, packaging/debian/changelog, is of this release: its newest
# entry is for VERSION, with a Debian revision, and carries the date of the newest dated entry
# of the release notes NEWS, which dpkg-buildpackage then gives the package as its time; an
# unreleased entry above that one is the next release's, never VERSION's. A stale one is named
# by file and line. Usage:
#   cmake -DCHANGELOG=<changelog> -DNEWS=<NEWS.md> -DVERSION=<version> -P check_debian_changelog.cmake

cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/release_notes.cmake")
orbigrid_read_release_notes("${NEWS}")
file(STRINGS "${CHANGELOG}" lines)
set(failures "")
# While the next release's entry is unreleased, the package is still the last dated release's.
if(unreleased_version STREQUAL VERSION)
  string(APPEND failures "\n  ${unreleased_where}: the entry for version ${VERSION} is "
                         "unreleased: give it the release's date in place of (unreleased)")
endif()
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(number EQUAL 1)
    string(REGEX MATCH "^orbigrid \\(([^)-]*)-[0-9]+(~[a-z0-9]+)?\\) " heading "${line}")
    if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
      string(APPEND failures "\n  ${CHANGELOG}:1: \"${line}\" is not an entry for version ${VERSION}-<revision>")
    endif()
  elseif(line MATCHES "^ -- .*>  (.*)$")
    if(NOT CMAKE_MATCH_1 STREQUAL release_1_debian_date)
      string(APPEND failures "\n  ${CHANGELOG}:${number}: dated ${CMAKE_MATCH_1}, but ${NEWS} "
                             "dates version ${release_1_version} ${release_1_debian_date}")
    endif()
    break()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The Debian changelog is not this release's:${failures}")
endif()
message(STATUS "${CHANGELOG}: version ${VERSION}, dated ${release_1_debian_date}")
