# Writes the manual page OUT from its source IN, whose .TH line takes the version as
# @ORBIGRID_VERSION@ and the date as @ORBIGRID_DATE@: VERSION, and the date of the newest
# dated entry of the release notes NEWS. Usage:
#   cmake -DIN=<page source> -DNEWS=<NEWS.md> -DVERSION=<version> -DOUT=<page> -P configure_manual_page.cmake
include("${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake")

orbigrid_read_release_notes("${NEWS}")
set(ORBIGRID_VERSION "${VERSION}")
set(ORBIGRID_DATE "${release_1_long_date}")
file(READ "${IN}" page)
string(CONFIGURE "${page}" page @ONLY)
# A header written out by hand would no longer follow the version.
if(NOT page MATCHES "^\\.TH [^\n]* \"${ORBIGRID_DATE}\" \"orbigrid ${ORBIGRID_VERSION}\" ")
  message(FATAL_ERROR "${IN}: its first line must be .TH with the date \"@ORBIGRID_DATE@\" "
                      "and the source \"orbigrid @ORBIGRID_VERSION@\"")
endif()
file(WRITE "${OUT}" "${page}")
