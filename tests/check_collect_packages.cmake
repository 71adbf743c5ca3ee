# Runs the last step of dist (SCRIPT, cmake/collect_packages.cmake) twice into one dist folder,
# inside a fresh FOLDER, as the Debian package's build and then the Windows archive's build of
# version 1.1 run it: the folder holds packages of earlier versions, which must go, and files
# of the user's, some named almost as packages are, which must stay as they are. After each
# build the folder holds this version's packages of both builds so far, and SHA256SUMS lists
# exactly those. A package made again within the same second, with other bytes, replaces the
# one before. A package named as no package of the version is refused. Usage:
#   cmake -DSCRIPT=<collect_packages.cmake> -DFOLDER=<folder> -P check_collect_packages.cmake

cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${FOLDER}")
set(dist "${FOLDER}/dist")
file(MAKE_DIRECTORY "${dist}" "${FOLDER}/deb" "${FOLDER}/win64")
set(failures "")

# Earlier versions' packages, of both builds and of another architecture; versions that begin
# as 1.1 does, or are 1.1 with one more number, are other versions too.
set(stale orbigrid-1.0.tar.gz orbigrid-addon-1.0.zip orbigrid_1.0-1_amd64.deb orbigrid_1.0-2_arm64.deb
  orbigrid_1.0-1~bookworm_amd64.deb
  orbigrid-1.0-win64.zip orbigrid-celestia-1.0.zip orbigrid-addon-1.10.zip orbigrid_1.1.0-1_amd64.deb orbigrid-0.9.1.tar.gz)
# The user's: a note, copies and names that only look like packages, an unpacked archive.
set(kept notes.txt orbigrid-addon-1.0.zip.orig orbigrid-addon-latest.zip orbigrid-addon-1x1.zip
  photos.zip orbigrid-1.0-win64 old.deb)
foreach(name IN LISTS stale kept)
  file(WRITE "${dist}/${name}" "${name}, of an earlier dist or the user's\n")
endforeach()
file(REMOVE "${dist}/orbigrid-1.0-win64")
file(MAKE_DIRECTORY "${dist}/orbigrid-1.0-win64")
file(WRITE "${dist}/orbigrid-1.0-win64/orbigrid.exe" "unpacked\n")
file(WRITE "${dist}/SHA256SUMS" "0000  orbigrid-1.0.tar.gz\n")

# Both builds make the tarball, the add-on archive and the submission to Celestia's add-on
# repository, the same bytes; each build's folder holds every package here, and the script is
# given only its own.
set(deb_packages orbigrid-1.1.tar.gz orbigrid-addon-1.1.zip orbigrid-celestia-1.1.zip
  orbigrid_1.1-1_amd64.deb)
set(win64_packages orbigrid-1.1.tar.gz orbigrid-addon-1.1.zip orbigrid-celestia-1.1.zip
  orbigrid-1.1-win64.zip)
foreach(name IN LISTS deb_packages win64_packages)
  file(WRITE "${FOLDER}/deb/${name}" "${name} of version 1.1\n")
  file(COPY "${FOLDER}/deb/${name}" DESTINATION "${FOLDER}/win64")
endforeach()

# Runs the script for the packages ARGN of version VERSION in the folder FROM of the build's;
# sets status and said.
function(collect from version)
  set(packages "")
  foreach(name IN LISTS ARGN)
    list(APPEND packages "${FOLDER}/${from}/${name}")
  endforeach()
  list(JOIN packages "|" packages)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DPACKAGES=${packages}" "-DVERSION=${version}"
                          "-DDIST=${dist}" -P "${SCRIPT}"
                  RESULT_VARIABLE script_status OUTPUT_QUIET ERROR_VARIABLE script_said)
  set(status "${script_status}" PARENT_SCOPE)
  set(said "${script_said}" PARENT_SCOPE)
endfunction()

# After the build FROM: the dist folder holds the user's files and the packages ARGN, each
# with its bytes, and SHA256SUMS lists exactly the packages, sorted.
function(expect_dist from)
  set(expected SHA256SUMS ${kept} ${ARGN})
  list(SORT expected)
  file(GLOB listing RELATIVE "${dist}" "${dist}/*")
  list(SORT listing)
  if(NOT listing STREQUAL expected)
    string(APPEND failures "\n  after the ${from} build, the dist folder holds ${listing}\n    expected ${expected}")
  endif()
  set(packages ${ARGN})
  list(SORT packages)
  set(sums "")
  foreach(name IN LISTS packages)
    file(SHA256 "${FOLDER}/deb/${name}" digest)
    string(APPEND sums "${digest}  ${name}\n")
  endforeach()
  file(READ "${dist}/SHA256SUMS" written)
  if(NOT written STREQUAL sums)
    string(APPEND failures "\n  after the ${from} build, SHA256SUMS is\n${written}    expected\n${sums}")
  endif()
  foreach(name IN LISTS kept)
    if(NOT IS_DIRECTORY "${dist}/${name}")
      file(READ "${dist}/${name}" content)
      if(NOT content STREQUAL "${name}, of an earlier dist or the user's\n")
        string(APPEND failures "\n  after the ${from} build, the user's ${name} holds: ${content}")
      endif()
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

collect(deb 1.1 ${deb_packages})
if(NOT status STREQUAL "0")
  string(APPEND failures "\n  the Debian package's build: status ${status}: ${said}")
endif()
expect_dist(deb ${deb_packages})
collect(win64 1.1 ${win64_packages})
if(NOT status STREQUAL "0")
  string(APPEND failures "\n  the Windows archive's build: status ${status}: ${said}")
endif()
expect_dist(win64 orbigrid-1.1.tar.gz orbigrid-addon-1.1.zip orbigrid-celestia-1.1.zip
  orbigrid_1.1-1_amd64.deb orbigrid-1.1-win64.zip)

# The Debian package made again within a second of the last, as two quick builds make it: other
# bytes, the same time (both unpacked from archives that store one time). dist must take the
# package it was given, not keep the one before for a time that looks the same.
file(MAKE_DIRECTORY "${FOLDER}/again/first" "${FOLDER}/again/second")
set(rebuilt orbigrid_1.1-1_amd64.deb)
foreach(build IN ITEMS first second)
  file(WRITE "${FOLDER}/again/${build}/${rebuilt}" "${rebuilt} of the ${build} quick build\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${FOLDER}/again/${build}.tar"
                          "--mtime=2027-01-01 12:00:00 UTC" "${rebuilt}"
                  WORKING_DIRECTORY "${FOLDER}/again/${build}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(build IN ITEMS first second)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${FOLDER}/again/${build}.tar"
                  WORKING_DIRECTORY "${FOLDER}/deb" COMMAND_ERROR_IS_FATAL ANY)
  collect(deb 1.1 ${rebuilt})
  file(READ "${dist}/${rebuilt}" taken)
  file(SHA256 "${FOLDER}/deb/${rebuilt}" digest)
  file(STRINGS "${dist}/SHA256SUMS" listed REGEX "  ${rebuilt}$")
  if(NOT status STREQUAL "0" OR NOT taken STREQUAL "${rebuilt} of the ${build} quick build\n"
     OR NOT listed STREQUAL "${digest}  ${rebuilt}")
    string(APPEND failures "\n  after the ${build} of two quick builds (status ${status}), the dist "
      "folder's ${rebuilt} holds \"${taken}\", SHA256SUMS lists \"${listed}\", expected ${digest}")
  endif()
endforeach()

# A package of another version, or of no known name, would be listed nowhere.
foreach(name IN ITEMS orbigrid-1.2.tar.gz orbigrid-extra-1.1.zip)
  file(WRITE "${FOLDER}/deb/${name}" "${name}\n")
  collect(deb 1.1 ${name})
  # CMake breaks an error's lines at spaces.
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  string(FIND "${said}" "dist made ${name}, which is not named as a package of version 1.1" found)
  if(status STREQUAL "0" OR found EQUAL -1)
    string(APPEND failures "\n  a package ${name} for version 1.1: status ${status}: ${said}")
  endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
if(failures)
  message(FATAL_ERROR "The packages that dist leaves in its folder:${failures}")
endif()
