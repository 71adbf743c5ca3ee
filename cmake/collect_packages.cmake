# Copies the PACKAGES (files separated by "|") into DIST, then writes DIST/SHA256SUMS, in the format
# of sha256sum, over every package in DIST, archive, Debian package or source tarball: those of
# other builds (the Windows archive comes from a cross build) are counted too. dist has checked
# that DIST can be written (check_packaging.cmake). Usage:
#   cmake -DPACKAGES=<files> -DDIST=<folder> -P collect_packages.cmake
file(MAKE_DIRECTORY "${DIST}")
string(REPLACE "|" ";" PACKAGES "${PACKAGES}")
foreach(package IN LISTS PACKAGES)
  if(NOT EXISTS "${package}")
    message(FATAL_ERROR "dist did not make ${package}")
  endif()
  file(COPY "${package}" DESTINATION "${DIST}")
endforeach()

file(GLOB packages RELATIVE "${DIST}" "${DIST}/*.zip" "${DIST}/*.deb" "${DIST}/*.tar.gz")
list(SORT packages)
set(sums "")
foreach(package IN LISTS packages)
  file(SHA256 "${DIST}/${package}" digest)
  string(APPEND sums "${digest}  ${package}\n")
endforeach()
file(WRITE "${DIST}/SHA256SUMS" "${sums}")
message(STATUS "Packages in ${DIST}: ${packages}")
