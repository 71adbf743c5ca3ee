# Writes the Debian package's changelog, OUT, from the release notes NEWS: one entry for each
# of theirs, the newest first, which must be VERSION's, each change a "  * " item wrapped at
# 78 columns, and MAINTAINER with the release's date in the trailer line. Usage:
#   cmake -DNEWS=<NEWS.md> -DVERSION=<version> -DMAINTAINER=<name <address>> -DOUT=<file>
#         -P debian_changelog.cmake
include("${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake")

# The words of TEXT, one line of text, filled into lines of at most WIDTH characters, the first
# beginning with FIRST, the others with NEXT; a word longer than a line has one of its own.
function(orbigrid_fill out text first next width)
  set(filled "")
  set(line "${first}")
  set(line_has_words OFF)
  string(REGEX REPLACE "  +" " " text "${text}")
  while(NOT text STREQUAL "")
    orbigrid_take_piece(word text " ")
    string(LENGTH "${line} ${word}" length)
    if(line_has_words AND length GREATER width)
      string(APPEND filled "${line}\n")
      set(line "${next}${word}")
    elseif(line_has_words)
      string(APPEND line " ${word}")
    else()
      string(APPEND line "${word}")
    endif()
    set(line_has_words ON)
  endwhile()
  set(${out} "${filled}${line}\n" PARENT_SCOPE)
endfunction()

orbigrid_read_release_notes("${NEWS}")
if(NOT release_1_version STREQUAL VERSION)
  message(FATAL_ERROR "${NEWS}'s newest entry is for version ${release_1_version}, not ${VERSION}")
endif()

set(changelog "")
foreach(entry RANGE 1 ${release_count})
  if(entry GREATER 1)
    string(APPEND changelog "\n")
  endif()
  string(APPEND changelog "orbigrid (${release_${entry}_version}) unstable; urgency=medium\n\n")
  set(changes "${release_${entry}_changes}")
  while(NOT changes STREQUAL "")
    orbigrid_take_piece(change changes "\n")
    orbigrid_fill(item "${change}" "  * " "    " 78)
    string(APPEND changelog "${item}")
  endwhile()
  string(APPEND changelog "\n -- ${MAINTAINER}  ${release_${entry}_debian_date}\n")
endforeach()
file(WRITE "${OUT}" "${changelog}")
