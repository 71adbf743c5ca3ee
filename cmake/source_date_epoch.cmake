# Writes the time that every package stores, in seconds since 1970, into OUT: SOURCE_DATE_EPOCH
# from the environment if it is set, else the date of the newest dated entry of the release
# notes NEWS (release_notes.cmake), so that a source tree without git history gives the same
# packages. Usage:
#   cmake -DNEWS=<NEWS.md> -DOUT=<file> -P source_date_epoch.cmake
include("${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake")

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\": it must be seconds since 1970")
  endif()
else()
  orbigrid_read_release_notes("${NEWS}")
  set(epoch ${release_1_epoch})
endif()

file(WRITE "${OUT}" "${epoch}\n")
