# The check that reads a submission to Celestia's add-on repository as the repository's
# validator does (SCRIPT, cmake/check_celestia_submission.cmake), given submissions made in a
# fresh FOLDER from a small add-on of version 1.1: good ones must pass, and each planted one,
# which breaks one rule alone, must fail for that rule alone, with its message. The covers are
# the JPEGs wide.jpg (16 x 8 pixels) and tall.jpg (8 x 16) of the folder JPEGS. Usage:
#   cmake -DSCRIPT=<check_celestia_submission.cmake> -DJPEGS=<folder> -DFOLDER=<folder>
#         -P check_celestia_submission_rules.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(failures "")

file(WRITE "${FOLDER}/NEWS.md" "# Release notes\n\n## orbigrid 1.1 (2027-03-01)\n\n- A change.\n\n"
                               "## orbigrid 1.0 (2026-12-24)\n\n- The first.\n")

function(copy from to)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${to}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Packs the entries of the folder FROM into the zip archive OUT.
function(pack from out)
  file(GLOB entries RELATIVE "${from}" "${from}/*")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${out}" --format=zip ${entries}
                  WORKING_DIRECTORY "${from}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Lays the good add-on and submission in the new folder CASE/addon and CASE/submission: the
# catalog names its model and a texture of any extension, the model (ASCII) a texture of its own.
function(lay case)
  set(addon "${case}/addon/orbigrid")
  file(WRITE "${addon}/orbigrid.ssc" "# A catalog: \"Not\" \"Sol\" {\n"
    "\"Orbigrid:Grid\" \"Sol\"\n{\n\tMesh \"orbigrid.cmod\" # the model\n"
    "\tTexture \"grid.*\"\n\tFixedPosition [ 0 0 0 ]\n}\n")
  file(WRITE "${addon}/models/orbigrid.cmod"
    "#celmodel__ascii\n\nmaterial\ndiffuse 1 1 1\ntexture0 \"Stars.jpg\"\nend_material\n")
  file(WRITE "${addon}/textures/medres/grid.png" "a texture\n")
  file(WRITE "${addon}/textures/hires/Stars.jpg" "a texture\n")
  set(submission "${case}/submission")
  file(WRITE "${submission}/title.txt" "Orbigrid\n")
  file(WRITE "${submission}/description.txt" "A grid.\n")
  file(WRITE "${submission}/authors.txt" "One\nAnother\n")
  file(WRITE "${submission}/release_date.txt" "2027/03/01 12:00:00\n")
  file(WRITE "${submission}/type.txt" "addon\n")
  file(WRITE "${submission}/demo_object_name.txt" "Sol/Orbigrid\n")
  file(WRITE "${submission}/category.txt" "category-1\n")
  copy("${JPEGS}/wide.jpg" "${submission}/cover_image.jpg")
endfunction()

# Runs the check on CASE's submission, packed from CASE/submission, against the add-on archive
# CASE/addon.zip, which is CASE/addon packed unless there is one already, and is the
# submission's addon.zip unless it has one; with ROOT set, the submission's files are moved
# into its folder ROOT first. Sets `status`, `said` and `rules`, the rules that it names broken.
function(check case)
  set(submission "${case}/submission")
  if(NOT EXISTS "${case}/addon.zip")
    pack("${case}/addon" "${case}/addon.zip")
  endif()
  if(NOT EXISTS "${submission}/addon.zip")
    copy("${case}/addon.zip" "${submission}/addon.zip")
  endif()
  if(NOT root STREQUAL "")
    file(RENAME "${submission}" "${case}/root")
    file(MAKE_DIRECTORY "${submission}")
    file(RENAME "${case}/root" "${submission}/${root}")
  endif()
  if(NOT EXISTS "${case}/submission.zip")
    pack("${submission}" "${case}/submission.zip")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DSUBMISSION=${case}/submission.zip"
                          "-DADDON_ARCHIVE=${case}/addon.zip" "-DNEWS=${FOLDER}/NEWS.md"
                          -DVERSION=1.1 "-DWORK=${case}/work" -P "${SCRIPT}"
                  RESULT_VARIABLE check_status OUTPUT_VARIABLE check_said ERROR_VARIABLE check_said)
  string(REGEX MATCHALL "\n +(unzip|files|release date|type|demo object|add-on|file names|cover): "
         broken "${check_said}")
  list(TRANSFORM broken REPLACE "^\n +(.*): $" "\\1")
  list(REMOVE_DUPLICATES broken)
  set(status "${check_status}" PARENT_SCOPE)
  set(said "${check_said}" PARENT_SCOPE)
  set(rules "${broken}" PARENT_SCOPE)
endfunction()

# Good submissions: as laid; and in a lone folder, with an ancestor of the object as the demo
# object, the add-on's ID instead of the category, padded with white space.
foreach(good IN ITEMS flat "lone folder")
  set(case "${FOLDER}/${good}")
  lay("${case}")
  set(root "")
  if(good STREQUAL "lone folder")
    file(REMOVE "${case}/submission/category.txt")
    file(WRITE "${case}/submission/id_requirement.txt"
               "  0123abcd-ef01-4567-89AB-cdef01234567\n\n")
    file(WRITE "${case}/submission/demo_object_name.txt" "Sol")
    set(root orbigrid-celestia-1.1)
  endif()
  check("${case}")
  if(NOT status STREQUAL "0" OR NOT said MATCHES "Celestia's add-on repository takes it")
    string(APPEND failures "\n  the good submission (${good}) did not pass: ${status}: ${said}")
  endif()
endforeach()

# Planted submissions, one a row: its name, the rule it breaks, what the check must say. Each is
# the good one laid anew, with the change that plant() makes for its name.
set(planted
  "a tar archive|unzip|it is no zip archive"
  "files in a lone folder rich_description|files|title.txt is missing"
  "no title.txt|files|title.txt is missing"
  "authors.txt of white space|files|authors.txt is empty"
  "no cover_image.jpg|files|cover_image.jpg is missing"
  "neither category.txt nor id_requirement.txt|files|neither category.txt"
  "both category.txt and id_requirement.txt|files|both category.txt and id_requirement.txt"
  "a category with white space|files|\"category 1\", which holds white space"
  "an ID of 8-4-4-4-11 digits|files|not an add-on's ID"
  "a release date in another form|release date|\"2027-03-01 12:00:00\", not a time of the form yyyy/MM/dd HH:mm:ss"
  "a release date a day late|release date|release_date.txt is 2027/03/02 12:00:00, but"
  "type script|type|type.txt is \"script\", not addon"
  "a demo object no catalog declares|demo object|\"Sol/Grid/Orbigrid\", which is no object"
  "a demo object named only in a comment|demo object|\"Sol/Not\", which is no object"
  "addon.zip not the add-on archive|add-on|, byte for byte"
  "addon.zip with a description.json|add-on|addon.zip holds orbigrid/description.json"
  "a catalog's mesh in another case|file names|orbigrid/orbigrid.ssc names \"Orbigrid.cmod\", but addon.zip holds orbigrid/models/orbigrid.cmod, not orbigrid/models/Orbigrid.cmod"
  "a model's texture in another case|file names|orbigrid/models/orbigrid.cmod names \"Stars.jpg\", but addon.zip holds orbigrid/textures/hires/stars.jpg"
  "a catalog's texture missing|file names|names \"grid.*\", but addon.zip holds no orbigrid/textures/lores/grid.*"
  "a cover that is no JPEG|cover|cover_image.jpg is not a JPEG"
  "a cover taller than wide|cover|cover_image.jpg is 8 pixels wide and 16 tall")

# Makes in the laid CASE the change of the planted submission NAME; sets `root`, as check()
# takes it.
function(plant case name)
  set(root "" PARENT_SCOPE)
  set(submission "${case}/submission")
  set(addon "${case}/addon/orbigrid")
  if(name STREQUAL "a tar archive")
    pack("${case}/addon" "${submission}/addon.zip")
    file(GLOB entries RELATIVE "${submission}" "${submission}/*")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${case}/submission.zip" ${entries}
                    WORKING_DIRECTORY "${submission}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(name STREQUAL "files in a lone folder rich_description")
    set(root rich_description PARENT_SCOPE)
  elseif(name STREQUAL "no title.txt")
    file(REMOVE "${submission}/title.txt")
  elseif(name STREQUAL "authors.txt of white space")
    file(WRITE "${submission}/authors.txt" " \n\t\n")
  elseif(name STREQUAL "no cover_image.jpg")
    file(REMOVE "${submission}/cover_image.jpg")
  elseif(name STREQUAL "neither category.txt nor id_requirement.txt")
    file(REMOVE "${submission}/category.txt")
  elseif(name STREQUAL "both category.txt and id_requirement.txt")
    file(WRITE "${submission}/id_requirement.txt" "0123abcd-ef01-4567-89ab-cdef01234567\n")
  elseif(name STREQUAL "a category with white space")
    file(WRITE "${submission}/category.txt" "category 1\n")
  elseif(name STREQUAL "an ID of 8-4-4-4-11 digits")
    file(REMOVE "${submission}/category.txt")
    file(WRITE "${submission}/id_requirement.txt" "0123abcd-ef01-4567-89ab-cdef0123456\n")
  elseif(name STREQUAL "a release date in another form")
    file(WRITE "${submission}/release_date.txt" "2027-03-01 12:00:00\n")
  elseif(name STREQUAL "a release date a day late")
    file(WRITE "${submission}/release_date.txt" "2027/03/02 12:00:00\n")
  elseif(name STREQUAL "type script")
    file(WRITE "${submission}/type.txt" "script\n")
  elseif(name STREQUAL "a demo object no catalog declares")
    file(WRITE "${submission}/demo_object_name.txt" "Sol/Grid/Orbigrid\n")
  elseif(name STREQUAL "a demo object named only in a comment")
    file(WRITE "${submission}/demo_object_name.txt" "Sol/Not\n")
  elseif(name STREQUAL "addon.zip not the add-on archive")
    pack("${case}/addon" "${case}/addon.zip")
    file(APPEND "${addon}/orbigrid.ssc" "# Changed after the release.\n")
    pack("${case}/addon" "${submission}/addon.zip")
  elseif(name STREQUAL "addon.zip with a description.json")
    file(WRITE "${addon}/description.json" "{}\n")
  elseif(name STREQUAL "a catalog's mesh in another case")
    file(READ "${addon}/orbigrid.ssc" catalog)
    string(REPLACE "Mesh \"orbigrid.cmod\"" "Mesh \"Orbigrid.cmod\"" catalog "${catalog}")
    file(WRITE "${addon}/orbigrid.ssc" "${catalog}")
  elseif(name STREQUAL "a model's texture in another case")
    file(RENAME "${addon}/textures/hires/Stars.jpg" "${addon}/textures/hires/stars.jpg")
  elseif(name STREQUAL "a catalog's texture missing")
    file(REMOVE "${addon}/textures/medres/grid.png")
  elseif(name STREQUAL "a cover that is no JPEG")
    file(WRITE "${submission}/cover_image.jpg" "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n")
  elseif(name STREQUAL "a cover taller than wide")
    copy("${JPEGS}/tall.jpg" "${submission}/cover_image.jpg")
  else()
    message(FATAL_ERROR "no planted submission \"${name}\"")
  endif()
endfunction()

set(number 0)
foreach(row IN LISTS planted)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 rule)
  list(GET row 2 message)
  math(EXPR number "${number} + 1")
  set(case "${FOLDER}/planted ${number}")
  lay("${case}")
  plant("${case}" "${name}")
  check("${case}")
  string(FIND "${said}" "${message}" found)
  if(status STREQUAL "0" OR NOT rules STREQUAL rule OR found EQUAL -1)
    string(APPEND failures "\n  ${name}: expected the check to fail for the rule \"${rule}\" "
      "alone, saying \"${message}\"; it ended with ${status}, naming the rules \"${rules}\":\n"
      "${said}")
  endif()
endforeach()

list(LENGTH planted planted_count)
if(failures)
  message(FATAL_ERROR "The check of a submission to Celestia's add-on repository:${failures}")
endif()
file(REMOVE_RECURSE "${FOLDER}")
message(STATUS "2 good submissions taken, ${planted_count} planted ones refused, each for its rule")
