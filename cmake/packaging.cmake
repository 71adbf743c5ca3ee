# The archives, for those who do not compile. `cmake --build <build> --target dist` makes them
# and puts them into dist/ of the source tree, with SHA256SUMS over this version's packages
# there (those of other builds too: the Windows archive comes from a cross build, the Debian
# package from packaging/make-debian-package); it removes the packages of other versions that
# an earlier dist left there, and nothing else:
#   orbigrid-<version>.tar.gz       the source tarball, `git archive` of the clone's commit
#                                   (also made alone, into the build folder, by the target
#                                   source_tarball);
#   orbigrid-addon-<version>.zip    the Celestia add-on folder, the same bytes from every build;
#   orbigrid-<version>-win64.zip    from a 64-bit Windows build with MinGW, whose programs are
#                                   linked statically and need no DLLs beyond Windows' own;
#   orbigrid-celestia-<version>.zip the submission to Celestia's add-on repository, with the
#                                   add-on archive in it, when ORBIGRID_CELESTIA_CATEGORY or
#                                   ORBIGRID_CELESTIA_ADDON_ID is set (below).
# Each archive takes some of the install components below, at a place of its own:
#   addon               orbigrid/ with the catalog and the model (opt-in);
#   addon_notes         orbigrid/LICENSE and orbigrid/README.txt, for the archives;
#   windows             the programs, LICENSE and README.txt at the top of the Windows archive.
# Every dist installs them into new, empty staging folders, so that no archive carries a file
# of an earlier dist, and packs them with make_zip.cmake, which gives the same bytes from any
# build of the same sources: the same entries in the same order, with the same rights, and one
# time for all, SOURCE_DATE_EPOCH or else the date of the newest dated entry of the release
# notes, NEWS.md. dist stops first, saying so in one line, if NEWS.md does not begin with this
# version's dated entry, if files of a git clone differ from its commit, or if ORBIGRID_DIST_DIR
# cannot be written.

set(ORBIGRID_DIST_DIR "${PROJECT_SOURCE_DIR}/dist" CACHE PATH "Where the dist target puts the packages")

set(package_folder "${PROJECT_BINARY_DIR}/packages")
# Not "source_date_epoch": Ninja would take the file for the target of that name.
set(epoch_file "${PROJECT_BINARY_DIR}/source_date_epoch.txt")
set(dist_commands "")
set(dist_packages "")
set(dist_dependencies orbigrid orbigrid-preview addon source_date_epoch)
set(dist_refusal "")

install(FILES LICENSE addon/README.txt DESTINATION orbigrid COMPONENT addon_notes EXCLUDE_FROM_ALL)

# The packages' time, written again at every build that needs it, for a SOURCE_DATE_EPOCH that
# may come or go between builds.
add_custom_target(source_date_epoch
  COMMAND "${CMAKE_COMMAND}" "-DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md" "-DOUT=${epoch_file}"
          -P "${PROJECT_SOURCE_DIR}/cmake/source_date_epoch.cmake"
  BYPRODUCTS "${epoch_file}"
  VERBATIM)

# Sets `out` to the commands that run the script cmake/SCRIPT with the definitions ARGN and
# fail unless it passed. Such a script refuses in one line and leaves no file PASSED (named
# NAME here), so that the next command, compare_files, fails without a word more:
# message(FATAL_ERROR) would add CMake's own lines about where the script stopped.
function(orbigrid_one_line_refusal out name script)
  set(passed "${package_folder}-checked/${name}")
  set(${out}
    COMMAND "${CMAKE_COMMAND}" ${ARGN} "-DPASSED=${passed}" -P "${PROJECT_SOURCE_DIR}/cmake/${script}"
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${passed}" "${passed}"
    PARENT_SCOPE)
endfunction()

orbigrid_one_line_refusal(dist_folder_commands dist_folder check_packaging.cmake -DSTEP=dist
  "-DDIST=${ORBIGRID_DIST_DIR}")
list(APPEND dist_commands ${dist_folder_commands}
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${package_folder}")

# The source tarball: `git archive` of the clone's commit, under orbigrid-<version>/, folders and
# programs 755 and other files 644, every entry with the commit's time. In a tree that is not a
# clone, as the unpacked tarball, source_tarball stops and dist makes the other packages, each
# saying why in one line.
find_package(Git QUIET)
set(tarball_refusal "")
if(NOT EXISTS "${PROJECT_SOURCE_DIR}/.git")
  set(tarball_refusal "${PROJECT_SOURCE_DIR} is no git clone: the tarball is made from a clone's committed files")
elseif(NOT GIT_FOUND)
  set(tarball_refusal "the tarball needs git (Debian: apt-get install git)")
endif()

# Each package is this version's: the release notes must begin with its entry; and from a
# clone, the release's commit: the tarball is made from the commit, the others from the tree,
# which must hold the commit's files (check_packaging.cmake). source_tarball and dist need
# this check, and dist makes no package until it has passed.
set(commit_check "")
if(EXISTS "${PROJECT_SOURCE_DIR}/.git" AND GIT_FOUND)
  set(commit_check "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DGIT=${GIT_EXECUTABLE}")
endif()
orbigrid_one_line_refusal(release_notes_commands release_notes check_packaging.cmake
  "-DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md" "-DVERSION=${PROJECT_VERSION}" ${commit_check})
add_custom_target(release_notes_check ${release_notes_commands} VERBATIM)
list(APPEND dist_dependencies release_notes_check)

if(tarball_refusal)
  message(STATUS "orbigrid: no source tarball: ${tarball_refusal}")
  add_custom_target(source_tarball
    COMMAND "${CMAKE_COMMAND}" -E echo "source_tarball: ${tarball_refusal}"
    COMMAND "${CMAKE_COMMAND}" -E false
    VERBATIM)
  list(APPEND dist_commands
    COMMAND "${CMAKE_COMMAND}" -E echo "dist: no source tarball: ${tarball_refusal}")
else()
  set(tarball "${PROJECT_BINARY_DIR}/orbigrid-${PROJECT_VERSION}.tar.gz")
  add_custom_target(source_tarball
    COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" -c tar.umask=022 archive
            --format=tar.gz "--prefix=orbigrid-${PROJECT_VERSION}/" -o "${tarball}" HEAD
    BYPRODUCTS "${tarball}"
    COMMENT "Making the source tarball ${tarball}"
    VERBATIM)
  add_dependencies(source_tarball release_notes_check)
  list(APPEND dist_dependencies source_tarball)
  list(APPEND dist_packages "${tarball}")
endif()

find_program(ORBIGRID_ZIP zip)
if(NOT ORBIGRID_ZIP)
  set(dist_refusal "the archives need Info-ZIP's zip (Debian: apt-get install zip)")
endif()

# Adds to dist the zip archive <name>.zip of the components (name:place) under the folder TOP
# ("" for none); STRIP strips the programs.
function(orbigrid_add_zip name top strip)
  list(JOIN ARGN "|" components)
  set(archive "${package_folder}/${name}.zip")
  list(APPEND dist_commands COMMAND "${CMAKE_COMMAND}" "-DBUILD=${PROJECT_BINARY_DIR}"
       "-DSTAGING=${package_folder}/staging/${name}" "-DCOMPONENTS=${components}"
       "-DTOP=${top}" "-DEPOCH_FILE=${epoch_file}" "-DZIP=${ORBIGRID_ZIP}" "-DOUT=${archive}"
       "-DSTRIP=${strip}" -P "${PROJECT_SOURCE_DIR}/cmake/make_zip.cmake")
  list(APPEND dist_packages "${archive}")
  set(dist_commands "${dist_commands}" PARENT_SCOPE)
  set(dist_packages "${dist_packages}" PARENT_SCOPE)
endfunction()

# The add-on archive, made alike by every build.
orbigrid_add_zip("orbigrid-addon-${PROJECT_VERSION}" "" OFF addon:/ addon_notes:/)

if(WIN32 AND MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  include(cmake/windows_archive.cmake)
else()
  message(STATUS "orbigrid: dist makes the add-on archive only on this system")
endif()

# The submission to Celestia's add-on repository (celestia.mobi), from which the Celestia team's
# apps for Android, iOS, macOS and Windows, and Celestia on Steam through the Steam Workshop,
# install add-ons: orbigrid-celestia-<version>.zip (celestia_submission.cmake), the add-on
# archive inside it byte for byte, with a cover drawn from the model (cover_image.cmake), then
# read as the repository's validator reads it (check_celestia_submission.cmake). Made only with
# the one fact that only the repository's site knows: the category, for a first submission, or
# the ID it gave the add-on, for a later one; without either, dist makes the others and says
# so; a setting that is not of the repository's form stops dist before it makes anything.
set(ORBIGRID_CELESTIA_CATEGORY "" CACHE STRING
    "For a first submission to Celestia's add-on repository: the ID of the add-on's category there, which dist writes into orbigrid-celestia-<version>.zip")
set(ORBIGRID_CELESTIA_ADDON_ID "" CACHE STRING
    "For a later submission to Celestia's add-on repository: the ID (a UUID) that it gave the add-on, which dist writes into orbigrid-celestia-<version>.zip")
include(cmake/celestia_settings.cmake)
orbigrid_celestia_settings("${ORBIGRID_CELESTIA_CATEGORY}" "${ORBIGRID_CELESTIA_ADDON_ID}")
set(celestia_tools "")
if(celestia_file)
  find_program(ORBIGRID_RSVG_CONVERT rsvg-convert)
  find_program(ORBIGRID_PNGTOPNM pngtopnm)
  find_program(ORBIGRID_CJPEG cjpeg)
  if(NOT ORBIGRID_RSVG_CONVERT OR NOT ORBIGRID_PNGTOPNM OR NOT ORBIGRID_CJPEG)
    set(celestia_refusal "the submission to Celestia's add-on repository needs rsvg-convert, pngtopnm and cjpeg for its cover (Debian: apt-get install librsvg2-bin netpbm libjpeg-turbo-progs)")
  elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(celestia_refusal "the submission to Celestia's add-on repository has a cover that orbigrid-preview draws, which this cross build cannot run")
  endif()
endif()
if(celestia_refusal)
  if(NOT dist_refusal)
    set(dist_refusal "${celestia_refusal}")
  endif()
elseif(celestia_none)
  list(APPEND dist_commands
    COMMAND "${CMAKE_COMMAND}" -E echo "dist: no submission to Celestia's add-on repository: ${celestia_none}")
else()
  set(celestia_folder "${PROJECT_BINARY_DIR}/celestia")
  set(cover "${celestia_folder}/cover_image.jpg")
  set(addon_model "${PROJECT_BINARY_DIR}/addon/orbigrid/models/orbigrid.cmod")
  file(MAKE_DIRECTORY "${celestia_folder}")
  set(preview_command ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:orbigrid-preview>")
  list(JOIN preview_command "|" preview_words)
  add_custom_command(OUTPUT "${cover}"
    COMMAND "${CMAKE_COMMAND}" "-DPREVIEW=${preview_words}" "-DMODEL=${addon_model}"
            "-DSVG=${celestia_folder}/cover.svg" "-DRSVG_CONVERT=${ORBIGRID_RSVG_CONVERT}"
            "-DPNGTOPNM=${ORBIGRID_PNGTOPNM}" "-DCJPEG=${ORBIGRID_CJPEG}" "-DOUT=${cover}"
            -P "${PROJECT_SOURCE_DIR}/cmake/cover_image.cmake"
    DEPENDS "${addon_model}" "$<TARGET_FILE:orbigrid-preview>"
            "${PROJECT_SOURCE_DIR}/cmake/cover_image.cmake"
    COMMENT "Drawing the cover of the submission to Celestia's add-on repository"
    VERBATIM)
  add_custom_target(celestia_cover DEPENDS "${cover}")
  add_dependencies(celestia_cover addon orbigrid-preview)
  list(APPEND dist_dependencies celestia_cover)

  set(celestia_name "orbigrid-celestia-${PROJECT_VERSION}")
  set(celestia_submission "${package_folder}/${celestia_name}.zip")
  set(addon_archive "${package_folder}/orbigrid-addon-${PROJECT_VERSION}.zip")
  list(APPEND dist_commands
    COMMAND "${CMAKE_COMMAND}" "-DREADME=${PROJECT_SOURCE_DIR}/addon/README.txt"
            "-DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE" "-DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md"
            "-DVERSION=${PROJECT_VERSION}" "-DCATALOG=${PROJECT_SOURCE_DIR}/addon/orbigrid.ssc"
            "-DFILE=${celestia_file}" "-DVALUE=${celestia_value}" "-DCOVER=${cover}"
            "-DADDON_ARCHIVE=${addon_archive}" "-DSTAGING=${package_folder}/staging/${celestia_name}"
            "-DEPOCH_FILE=${epoch_file}" "-DZIP=${ORBIGRID_ZIP}" "-DOUT=${celestia_submission}"
            -P "${PROJECT_SOURCE_DIR}/cmake/celestia_submission.cmake"
    COMMAND "${CMAKE_COMMAND}" "-DSUBMISSION=${celestia_submission}"
            "-DADDON_ARCHIVE=${addon_archive}" "-DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md"
            "-DVERSION=${PROJECT_VERSION}" "-DWORK=${package_folder}/checked/${celestia_name}"
            -P "${PROJECT_SOURCE_DIR}/cmake/check_celestia_submission.cmake")
  list(APPEND dist_packages "${celestia_submission}")
endif()

if(dist_refusal)
  add_custom_target(dist
    COMMAND "${CMAKE_COMMAND}" -E echo "dist: ${dist_refusal}"
    COMMAND "${CMAKE_COMMAND}" -E false
    VERBATIM)
  return()
endif()
# A list in a command would become several arguments: the script splits it again at "|".
string(REPLACE ";" "|" dist_package_words "${dist_packages}")
add_custom_target(dist
  ${dist_commands}
  COMMAND "${CMAKE_COMMAND}" "-DPACKAGES=${dist_package_words}" "-DVERSION=${PROJECT_VERSION}"
          "-DDIST=${ORBIGRID_DIST_DIR}" -P "${PROJECT_SOURCE_DIR}/cmake/collect_packages.cmake"
  WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
  COMMENT "Making the packages into ${ORBIGRID_DIST_DIR}"
  VERBATIM)
add_dependencies(dist ${dist_dependencies})
