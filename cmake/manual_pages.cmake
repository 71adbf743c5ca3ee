# The manual pages of both programs, made from man/ into <build>/man/ at build time with this
# version and the date of the newest dated entry of NEWS.md in their .TH lines
# (configure_manual_page.cmake), and installed with the programs. orbigrid_manual_pages lists
# the made pages, which the target manual_pages (part of every build) makes.
include(GNUInstallDirs)

# Rewritten only when the version changes: the pages depend on it.
set(orbigrid_version_file "${PROJECT_BINARY_DIR}/orbigrid_version.txt")
file(CONFIGURE OUTPUT "${orbigrid_version_file}" CONTENT "${PROJECT_VERSION}\n")

set(orbigrid_manual_pages "")
foreach(name IN ITEMS orbigrid.1 orbigrid-preview.1)
  set(page "${PROJECT_BINARY_DIR}/man/${name}")
  add_custom_command(OUTPUT "${page}"
    COMMAND "${CMAKE_COMMAND}" "-DIN=${PROJECT_SOURCE_DIR}/man/${name}"
            "-DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md" "-DVERSION=${PROJECT_VERSION}" "-DOUT=${page}"
            -P "${PROJECT_SOURCE_DIR}/cmake/configure_manual_page.cmake"
    DEPENDS "${PROJECT_SOURCE_DIR}/man/${name}" "${PROJECT_SOURCE_DIR}/NEWS.md"
            "${orbigrid_version_file}" "${PROJECT_SOURCE_DIR}/cmake/configure_manual_page.cmake"
            "${PROJECT_SOURCE_DIR}/cmake/release_notes.cmake"
    VERBATIM)
  list(APPEND orbigrid_manual_pages "${page}")
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${orbigrid_manual_pages})

install(FILES ${orbigrid_manual_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
  COMPONENT manuals)
