# Makes the submission to Celestia's add-on repository (celestia.mobi), from which the Celestia
# team's apps for Android, iOS, macOS and Windows install add-ons: one zip archive OUT that holds,
# at its root, the files the repository's validator reads, the same bytes from every build:
#   title.txt, description.txt  the title and first paragraph of the add-on's README.txt (README),
#                               the paragraph in one line: the repository takes no line breaks
#                               within one, and the texts' tests hold that paragraph to the model;
#   authors.txt                 the holder named in LICENSE's copyright line;
#   release_date.txt            the date of VERSION's entry in the release notes NEWS, in GMT, as
#                               "yyyy/MM/dd HH:mm:ss";
#   type.txt                    addon;
#   demo_object_name.txt        the path of the first object of the catalog CATALOG, to which the
#                               app's "Go" takes the user;
#   category.txt or id_requirement.txt (FILE, holding VALUE: celestia_settings.cmake);
#   cover_image.jpg             COVER, the grid as orbigrid-preview draws it (cover_image.cmake);
#   addon.zip                   ADDON_ARCHIVE, the release's add-on archive, byte for byte.
# Every entry 644 with the packages' time (EPOCH_FILE), as make_zip.cmake packs the others; the
# files are staged in the new folder STAGING. Usage:
#   cmake -DREADME=<README.txt> -DLICENSE=<LICENSE> -DNEWS=<NEWS.md> -DVERSION=<version>
#         -DCATALOG=<orbigrid.ssc> -DFILE=<name> -DVALUE=<text> -DCOVER=<jpg>
#         -DADDON_ARCHIVE=<zip> -DSTAGING=<folder> -DEPOCH_FILE=<file> -DZIP=<zip>
#         -DOUT=<archive> -P celestia_submission.cmake
include("${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake")

file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${STAGING}")
# Each text in one line, with the line end that every text file of the project has.
function(write_text name text)
  file(WRITE "${STAGING}/${name}" "${text}\n")
endfunction()

# The README begins with its title, underlined, a blank line and the first paragraph.
file(READ "${README}" readme)
string(REPLACE "\r" "" readme "${readme}")
if(NOT readme MATCHES "^([^\n]+)\n=+\n\n([^\n]+(\n[^\n]+)*)\n\n")
  message(FATAL_ERROR "${README} does not begin with a title, underlined with =, a blank line "
                      "and a paragraph: the submission's title and description")
endif()
set(title "${CMAKE_MATCH_1}")
string(REGEX REPLACE "[ \n]+" " " description "${CMAKE_MATCH_2}")
# In the repository every add-on is one for Celestia.
string(REGEX REPLACE " for Celestia$" "" title "${title}")
write_text(title.txt "${title}")
write_text(description.txt "${description}")

file(STRINGS "${LICENSE}" copyright REGEX "^Copyright \\([cC]\\) [0-9, -]+ ")
if(NOT copyright MATCHES "^Copyright \\([cC]\\) [0-9, -]+ (.+)$")
  message(FATAL_ERROR "${LICENSE} has no line \"Copyright (c) YEAR HOLDER\": the add-on's authors")
endif()
write_text(authors.txt "${CMAKE_MATCH_1}")

orbigrid_release_epoch(release_epoch "${NEWS}" "${VERSION}")
if(release_epoch STREQUAL "")
  message(FATAL_ERROR "${NEWS} has no entry for ${VERSION}: the submission's release date")
endif()
# string(TIMESTAMP) writes SOURCE_DATE_EPOCH's time when it is set: the release's, not the
# packages' (which SOURCE_DATE_EPOCH may set otherwise).
set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
string(TIMESTAMP release_date "%Y/%m/%d %H:%M:%S" UTC)
write_text(release_date.txt "${release_date}")

write_text(type.txt addon)

# The first entry of the catalog, "Name[:Alias...]" "Parent/Path", is the object at
# Parent/Path/Name.
file(READ "${CATALOG}" catalog)
string(REGEX REPLACE "#[^\n]*" "" catalog "${catalog}")
if(NOT catalog MATCHES "\"([^\":]+)(:[^\"]*)?\"[ \t\r\n]+\"([^\"]+)\"[ \t\r\n]*{")
  message(FATAL_ERROR "${CATALOG} declares no object \"Name\" \"Parent\": the submission's "
                      "demo object")
endif()
write_text(demo_object_name.txt "${CMAKE_MATCH_3}/${CMAKE_MATCH_1}")

write_text("${FILE}" "${VALUE}")
orbigrid_run("${CMAKE_COMMAND}" -E copy "${COVER}" "${STAGING}/cover_image.jpg")
orbigrid_run("${CMAKE_COMMAND}" -E copy "${ADDON_ARCHIVE}" "${STAGING}/addon.zip")

orbigrid_take_epoch("${EPOCH_FILE}")
orbigrid_settle("${STAGING}")
orbigrid_zip("${STAGING}" "${STAGING}" "${ZIP}" "${OUT}")
