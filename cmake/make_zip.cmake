# Makes a zip archive from install components, the same bytes from every build (orbigrid_zip).
# Usage:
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

orbigrid_zip("${STAGING}" "${content}" "${ZIP}" "${OUT}")
