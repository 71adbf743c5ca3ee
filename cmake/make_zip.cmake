# Makes a zip archive from install components, the same bytes from every build: its entries in
# byte order, folders included, with the rights and times of orbigrid_settle, no extra fields
# (owner, group, times of their own) and the DOS times in UTC. Usage:
#   cmake -DBUILD=<build folder> -DSTAGING=<folder> -DCOMPONENTS=<name:place|...>
#         [-DTOP=<folder>] -DEPOCH_FILE=<file> -DZIP=<zip> -DOUT=<archive> [-DSTRIP=ON]
#         -P make_zip.cmake
# STRIP strips the programs, with SOURCE_DATE_EPOCH set: strip writes it as the time of a
# Windows program, whose header holds one.
# Each place is below TOP, a folder of its own that the archive holds without an entry for it;
# without TOP the places are at the archive's root.
include("${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")

string(REPLACE "|" ";" COMPONENTS "${COMPONENTS}")
set(content "${STAGING}")
if(TOP)
  set(content "${STAGING}/${TOP}")
  list(TRANSFORM COMPONENTS REPLACE ":" ":${TOP}/")
endif()
set(strip "")
if(STRIP)
  set(strip --strip)
endif()
orbigrid_take_epoch("${EPOCH_FILE}")
orbigrid_stage("${STAGING}" "${BUILD}" "${COMPONENTS}" ${strip})
orbigrid_settle("${STAGING}")

# Named as the archive stores them, a folder with a "/" at its end, in byte order.
file(GLOB_RECURSE paths LIST_DIRECTORIES true RELATIVE "${STAGING}" "${content}/*")
set(entries "")
foreach(path IN LISTS paths)
  if(IS_DIRECTORY "${STAGING}/${path}")
    string(APPEND path "/")
  endif()
  list(APPEND entries "${path}")
endforeach()
list(SORT entries)
list(JOIN entries "\n" entry_lines)
set(entry_list "${STAGING}.entries")
file(WRITE "${entry_list}" "${entry_lines}\n")
file(REMOVE "${OUT}")
orbigrid_run("${CMAKE_COMMAND}" -E env TZ=UTC0 "${ZIP}" -X -q -@ "${OUT}"
             WORKING_DIRECTORY "${STAGING}" INPUT_FILE "${entry_list}")
