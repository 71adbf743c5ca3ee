# The Debian package, from packaging.cmake: the programs in /usr/bin, their manual pages, the
# copyright and changelog in /usr/share/doc/orbigrid, and the add-on in
# /usr/share/celestia/extras/orbigrid, where Celestia's Linux packages and a source install
# with prefix /usr look for add-ons.

execute_process(COMMAND "${ORBIGRID_DPKG}" --print-architecture
  OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE)

# The changelog, made from NEWS.md when the package is made (debian_changelog.cmake), whose
# newest entry must be this version's: release_notes_check says so first. Debian wants it and
# the manual pages, made by manual_pages.cmake, compressed with gzip -9n.
find_program(ORBIGRID_GZIP gzip REQUIRED)
set(deb_folder "${PROJECT_BINARY_DIR}/packaging/debian")
# Rewritten only when the maintainer changes: the changelog depends on it.
set(deb_maintainer_file "${deb_folder}/maintainer.txt")
file(CONFIGURE OUTPUT "${deb_maintainer_file}" CONTENT "${ORBIGRID_PACKAGE_MAINTAINER}\n")
add_custom_command(OUTPUT "${deb_folder}/changelog"
  COMMAND "${CMAKE_COMMAND}" "-DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md" "-DVERSION=${PROJECT_VERSION}"
          "-DMAINTAINER=${ORBIGRID_PACKAGE_MAINTAINER}" "-DOUT=${deb_folder}/changelog"
          -P "${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/NEWS.md" "${orbigrid_version_file}" "${deb_maintainer_file}"
          "${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake"
          "${PROJECT_SOURCE_DIR}/cmake/release_notes.cmake"
  VERBATIM)
set(deb_compressed "")
foreach(source IN ITEMS "${deb_folder}/changelog" ${orbigrid_manual_pages})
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
# The made manual pages come from their own target: only one target may run their commands.
add_dependencies(debian_files manual_pages release_notes_check)
list(APPEND dist_dependencies debian_files)

install(FILES packaging/copyright "${deb_folder}/changelog.gz"
  DESTINATION share/doc/orbigrid COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${deb_folder}/orbigrid.1.gz" "${deb_folder}/orbigrid-preview.1.gz"
  DESTINATION share/man/man1 COMPONENT debian EXCLUDE_FROM_ALL)

# DEBIAN/control but for the fields that make_deb.cmake counts from the staged files. The
# description's paragraphs come from description.txt, each line indented, "." between them.
set(deb_description "")
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/description.txt" description_lines)
foreach(line IN LISTS description_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND deb_description "\n ${line}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/packaging/description.txt")
file(WRITE "${deb_folder}/control.in"
  "Package: orbigrid\n"
  "Version: ${PROJECT_VERSION}\n"
  "Architecture: ${deb_architecture}\n"
  "Maintainer: ${ORBIGRID_PACKAGE_MAINTAINER}\n"
  "Installed-Size: @installed_size@\n"
  "Depends: @depends@\n"
  "Section: science\n"
  "Priority: optional\n"
  "Description: polar reference grid model for the Celestia space simulator"
  "${deb_description}\n")

if(ORBIGRID_LINKED_STATICALLY)
  # Debian's policy, and lintian, take no statically linked programs.
  set(dist_refusal "the Debian package needs orbigrid linked dynamically: configure with -DORBIGRID_STATIC=OFF")
  return()
endif()
# The shared libraries the programs need are worked out by dpkg-shlibdeps (dpkg-dev and file).
set(deb_package "${package_folder}/orbigrid_${PROJECT_VERSION}_${deb_architecture}.deb")
list(APPEND dist_commands COMMAND "${CMAKE_COMMAND}" "-DBUILD=${PROJECT_BINARY_DIR}"
     "-DSTAGING=${package_folder}/staging/deb"
     "-DCOMPONENTS=programs:/usr|debian:/usr|addon:/usr/share/celestia/extras"
     "-DPROGRAMS=usr/bin/orbigrid|usr/bin/orbigrid-preview" "-DCONTROL_IN=${deb_folder}/control.in"
     "-DEPOCH_FILE=${epoch_file}" "-DSTRIP=${CMAKE_STRIP}" "-DOUT=${deb_package}"
     -P "${PROJECT_SOURCE_DIR}/cmake/make_deb.cmake")
list(APPEND dist_packages "${deb_package}")
