# The settings that make dist make the submission to Celestia's add-on repository
# (cmake/celestia_settings.cmake, SCRIPT), read from a table: a category or an add-on's ID of the
# repository's form is taken, into the file the repository reads it from; neither set makes no
# submission, saying why; an ID that is no UUID, a category with white space, or both set, is
# refused, and nothing is taken. Usage:
#   cmake -DSCRIPT=<celestia_settings.cmake> -P check_celestia_settings.cmake
cmake_minimum_required(VERSION 3.20)
include("${SCRIPT}")
set(failures "")

# Each row: the category, the add-on's ID, and what comes of them: "category.txt=VALUE" or
# "id_requirement.txt=VALUE" (taken), "none" (no submission) or "refused:TEXT".
set(uuid 0123abcd-ef01-4567-89ab-cdef01234567)
set(rows
  "||none"
  "apps-and-tools||category.txt=apps-and-tools"
  "|${uuid}|id_requirement.txt=${uuid}"
  "|0123ABCD-EF01-4567-89AB-CDEF01234567|id_requirement.txt=0123ABCD-EF01-4567-89AB-CDEF01234567"
  "|0123abcd-ef01-4567-89ab-cdef0123456|refused:ORBIGRID_CELESTIA_ADDON_ID is \"0123abcd-ef01-4567-89ab-cdef0123456\", not an ID"
  "|0123abcd-ef01-4567-89ab-cdef012345678|refused:not an ID"
  "|0123abcd0ef01-4567-89ab-cdef01234567|refused:not an ID"
  "|0123abcg-ef01-4567-89ab-cdef01234567|refused:not an ID"
  "| ${uuid}|refused:not an ID"
  "apps and tools||refused:ORBIGRID_CELESTIA_CATEGORY is \"apps and tools\", which holds white space"
  "apps\ttools||refused:which holds white space"
  "apps-and-tools ||refused:which holds white space"
  "apps-and-tools|${uuid}|refused:ORBIGRID_CELESTIA_CATEGORY and ORBIGRID_CELESTIA_ADDON_ID are both set")

foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 category)
  list(GET fields 1 addon_id)
  list(GET fields 2 expected)
  orbigrid_celestia_settings("${category}" "${addon_id}")
  if(NOT celestia_refusal STREQUAL "")
    set(outcome "refused:${celestia_refusal}")
  elseif(NOT celestia_none STREQUAL "")
    set(outcome none)
  else()
    set(outcome "${celestia_file}=${celestia_value}")
  endif()
  # A refusal is matched by its start or a part of it; a refusal leaves nothing taken.
  if(expected MATCHES "^refused:(.*)$")
    string(FIND "${outcome}" "${CMAKE_MATCH_1}" found)
    if(NOT outcome MATCHES "^refused:" OR found EQUAL -1 OR NOT celestia_file STREQUAL "")
      string(APPEND failures "\n  \"${category}\", \"${addon_id}\": ${outcome}, expected ${expected}")
    endif()
  elseif(NOT outcome STREQUAL expected)
    string(APPEND failures "\n  \"${category}\", \"${addon_id}\": ${outcome}, expected ${expected}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The settings of the submission to Celestia's add-on repository "
                      "(category, add-on's ID):${failures}")
endif()
list(LENGTH rows count)
message(STATUS "${count} settings of the submission read as they must be")
