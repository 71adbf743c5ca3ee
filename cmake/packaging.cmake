# Packages for those who do not compile. `cmake --build <build> --target dist` makes them with
# cpack and puts them into dist/ of the source tree, with SHA256SUMS over every package there:
#   orbigrid-addon-<version>.zip    the Celestia add-on folder, the same from every build;
#   orbigrid_<version>_<arch>.deb   from a native Linux build with a dynamic link
#                                   (-DORBIGRID_STATIC=OFF), as Debian's policy wants it;
#   orbigrid-<version>-win64.zip    from a 64-bit Windows build with MinGW, whose programs are
#                                   linked statically and need no DLLs beyond Windows' own.
# Each package takes some of the install components below, at a place of its own:
#   programs, manuals   the programs in bin/, their manual pages (the plain install);
#   addon               orbigrid/ with the catalog and the model (opt-in);
#   addon_notes         orbigrid/LICENSE and orbigrid/README.txt, for the archives;
#   debian              the Debian package's copyright, changelog and compressed manual pages;
#   windows             the programs, LICENSE and README.txt at the top of the Windows archive.

set(ORBIGRID_DIST_DIR "${PROJECT_SOURCE_DIR}/dist" CACHE PATH "Where the dist target puts the packages")
set(ORBIGRID_PACKAGE_MAINTAINER "The orbigrid authors <orbigrid@example.org>" CACHE STRING
    "The Debian package's maintainer, name and e-mail address")

set(package_folder "${PROJECT_BINARY_DIR}/packages")
set(dist_packages "")
set(dist_cpack_configs "")
set(dist_dependencies orbigrid orbigrid-preview addon)
set(dist_refusal "")

install(FILES LICENSE addon/README.txt DESTINATION orbigrid COMPONENT addon_notes EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME orbigrid)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The orbigrid authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "polar reference grid model for the Celestia space simulator")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${PROJECT_SOURCE_DIR}/packaging/description.txt")
set(CPACK_PACKAGE_DIRECTORY "${package_folder}")
set(CPACK_STRIP_FILES ON)
# Every folder of a package 755: cpack creates them with the umask's rights (700 under 077).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package_folder_rights.cmake")

# CPACK_INSTALL_CMAKE_PROJECTS entries: build folder, project, component, where it goes.
function(orbigrid_components out)
  set(entries "")
  foreach(pair IN LISTS ARGN)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 component)
    list(GET pair 1 place)
    list(APPEND entries "${PROJECT_BINARY_DIR}" "${PROJECT_NAME}" "${component}" "${place}")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

find_program(ORBIGRID_DPKG dpkg)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND ORBIGRID_DPKG)
  include(cmake/debian_package.cmake)
elseif(WIN32 AND MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  include(cmake/windows_archive.cmake)
else()
  message(STATUS "orbigrid: dist makes the add-on archive only on this system")
endif()
include(CPack)

# The add-on archive: its own cpack configuration, the platform package's with another
# generator, name and content.
set(addon_archive "orbigrid-addon-${PROJECT_VERSION}")
orbigrid_components(addon_entries addon:/ addon_notes:/)
file(WRITE "${PROJECT_BINARY_DIR}/CPackAddonConfig.cmake"
     "include(\"${PROJECT_BINARY_DIR}/CPackConfig.cmake\")\n"
     "set(CPACK_GENERATOR ZIP)\n"
     "set(CPACK_PACKAGE_FILE_NAME \"${addon_archive}\")\n"
     "set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)\n"
     "set(CPACK_INSTALL_CMAKE_PROJECTS \"${addon_entries}\")\n")
list(APPEND dist_cpack_configs CPackAddonConfig.cmake)
list(APPEND dist_packages "${package_folder}/${addon_archive}.zip")

if(dist_refusal)
  add_custom_target(dist
    COMMAND "${CMAKE_COMMAND}" -E echo "dist: ${dist_refusal}"
    COMMAND "${CMAKE_COMMAND}" -E false
    VERBATIM)
  return()
endif()
set(dist_commands "")
foreach(config IN LISTS dist_cpack_configs)
  list(APPEND dist_commands COMMAND "${CMAKE_CPACK_COMMAND}" --config "${config}")
endforeach()
# A list in a command would become several arguments: the script splits it again at "|".
string(REPLACE ";" "|" dist_package_words "${dist_packages}")
add_custom_target(dist
  ${dist_commands}
  COMMAND "${CMAKE_COMMAND}" "-DPACKAGES=${dist_package_words}" "-DDIST=${ORBIGRID_DIST_DIR}"
          -P "${PROJECT_SOURCE_DIR}/cmake/collect_packages.cmake"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Making the packages into ${ORBIGRID_DIST_DIR}"
  VERBATIM)
add_dependencies(dist ${dist_dependencies})
