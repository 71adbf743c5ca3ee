# The Debian package, from packaging.cmake: the programs in /usr/bin, their manual pages, the
# copyright and changelog in /usr/share/doc/orbigrid, and the add-on in
# /usr/share/celestia/extras/orbigrid, where Celestia's Linux packages and a source install
# with prefix /usr look for add-ons.

execute_process(COMMAND "${ORBIGRID_DPKG}" --print-architecture
  OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE)

# The changelog's newest entry must be this version's: lintian checks them against each other.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog.in" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^orbigrid \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in begins \"${changelog_top}\": give version "
                      "${PROJECT_VERSION} an entry at its top")
endif()

# Debian wants the changelog and the manual pages compressed with gzip -9n.
find_program(ORBIGRID_GZIP gzip REQUIRED)
set(deb_folder "${PROJECT_BINARY_DIR}/packaging/debian")
configure_file(packaging/changelog.in "${deb_folder}/changelog" @ONLY)
set(deb_compressed "")
foreach(source IN ITEMS "${deb_folder}/changelog" "${PROJECT_SOURCE_DIR}/man/orbigrid.1"
                        "${PROJECT_SOURCE_DIR}/man/orbigrid-preview.1")
  get_filename_component(name "${source}" NAME)
  set(compressed "${deb_folder}/${name}.gz")
  add_custom_command(OUTPUT "${compressed}"
    COMMAND "${CMAKE_COMMAND}" "-DGZIP=${ORBIGRID_GZIP}" "-DIN=${source}" "-DOUT=${compressed}"
            -P "${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake"
    DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake"
    VERBATIM)
  list(APPEND deb_compressed "${compressed}")
endforeach()
add_custom_target(debian_files DEPENDS ${deb_compressed})
list(APPEND dist_dependencies debian_files)

install(FILES packaging/copyright "${deb_folder}/changelog.gz"
  DESTINATION share/doc/orbigrid COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${deb_folder}/orbigrid.1.gz" "${deb_folder}/orbigrid-preview.1.gz"
  DESTINATION share/man/man1 COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
# Each component goes to a place of its own under the package's root.
set(CPACK_PACKAGING_INSTALL_PREFIX /)
orbigrid_components(CPACK_INSTALL_CMAKE_PROJECTS
  programs:/usr debian:/usr addon:/usr/share/celestia/extras)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${deb_architecture}")
set(CPACK_DEBIAN_FILE_NAME "orbigrid_${PROJECT_VERSION}_${deb_architecture}.deb")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBIGRID_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs need, worked out by dpkg-shlibdeps (dpkg-dev and file).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

if(ORBIGRID_LINKED_STATICALLY)
  # Debian's policy, and lintian, take no statically linked programs.
  set(dist_refusal "the Debian package needs orbigrid linked dynamically: configure with -DORBIGRID_STATIC=OFF")
else()
  list(APPEND dist_cpack_configs CPackConfig.cmake)
  list(APPEND dist_packages "${package_folder}/${CPACK_DEBIAN_FILE_NAME}")
endif()
