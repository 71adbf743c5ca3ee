# Copies the PACKAGES (files separated by "|") of VERSION into DIST, removes from DIST the
# packages of other versions that an earlier dist left there, then writes DIST/SHA256SUMS, in
# the format of sha256sum, over VERSION's packages in DIST: those of other builds (the Windows
# archive comes from a cross build) are counted too. A package is a file named as one of the
# patterns below names orbigrid's packages; every other file in DIST is left as it is, and
# listed nowhere. dist has checked that DIST can be written (check_packaging.cmake). Usage:
#   cmake -DPACKAGES=<files> -DVERSION=<version> -DDIST=<folder> -P collect_packages.cmake

# The names of orbigrid's packages (packaging.cmake), the version in parentheses: the source
# tarball, the add-on archive, the Debian package (of any Debian revision, with or without the
# release it is built for, and of any architecture), the Windows archive, the submission to
# Celestia's add-on repository.
set(version_pattern "([0-9]+(\\.[0-9]+)*)")
set(package_patterns
  "^orbigrid-${version_pattern}\\.tar\\.gz$"
  "^orbigrid-addon-${version_pattern}\\.zip$"
  "^orbigrid_${version_pattern}-[0-9]+(~[a-z0-9]+)?_[a-z0-9]+\\.deb$"
  "^orbigrid-${version_pattern}-win64\\.zip$"
  "^orbigrid-celestia-${version_pattern}\\.zip$")

# Sets `out` to the version in the file name NAME if it is one of orbigrid's packages, else "".
function(orbigrid_package_version out name)
  foreach(pattern IN LISTS package_patterns)
    if(name MATCHES "${pattern}")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${DIST}")
string(REPLACE "|" ";" PACKAGES "${PACKAGES}")
foreach(package IN LISTS PACKAGES)
  if(NOT EXISTS "${package}")
    message(FATAL_ERROR "dist did not make ${package}")
  endif()
  get_filename_component(name "${package}" NAME)
  orbigrid_package_version(package_version "${name}")
  if(NOT package_version STREQUAL VERSION)
    message(FATAL_ERROR "dist made ${name}, which is not named as a package of version "
                        "${VERSION}: collect_packages.cmake must know every package's name")
  endif()
  # Copied whatever the times say: file(COPY) leaves alone a copy whose time is within a second
  # of its source's, and a package made again that soon would keep the one before.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${package}" "${DIST}/${name}"
                  RESULT_VARIABLE copied)
  if(NOT copied STREQUAL "0")
    message(FATAL_ERROR "cannot copy ${package} into ${DIST}: ${copied}")
  endif()
endforeach()

file(GLOB names RELATIVE "${DIST}" "${DIST}/*")
list(SORT names)
set(packages "")
set(removed "")
foreach(name IN LISTS names)
  orbigrid_package_version(package_version "${name}")
  if(package_version STREQUAL "" OR IS_DIRECTORY "${DIST}/${name}")
    continue()
  elseif(package_version STREQUAL VERSION)
    list(APPEND packages "${name}")
  else()
    file(REMOVE "${DIST}/${name}")
    list(APPEND removed "${name}")
  endif()
endforeach()
if(removed)
  list(JOIN removed " " removed)
  message(STATUS "Packages of other versions removed from ${DIST}: ${removed}")
endif()

set(sums "")
foreach(package IN LISTS packages)
  file(SHA256 "${DIST}/${package}" digest)
  string(APPEND sums "${digest}  ${package}\n")
endforeach()
file(WRITE "${DIST}/SHA256SUMS" "${sums}")
list(JOIN packages " " packages)
message(STATUS "Packages in ${DIST}: ${packages}")
