# The one fact of the submission to Celestia's add-on repository (celestia.mobi) that only the
# repository's site knows: for a first submission, the ID of the category the add-on goes in;
# for every later one, the ID the repository gave the add-on, a UUID. Included by
# packaging.cmake and by the test of the settings.

# Reads the settings CATEGORY and ADDON_ID (either may be empty) and sets, in the caller's scope:
#   celestia_refusal  why dist must make nothing of them, in one line, or "";
#   celestia_none     why dist makes no submission, when neither is set, or "";
#   celestia_file     category.txt or id_requirement.txt, the submission's file that holds
#   celestia_value    the setting given.
function(orbigrid_celestia_settings category addon_id)
  set(refusal "")
  set(none "")
  set(file "")
  set(value "")
  set(hex "[0-9A-Fa-f]")
  string(REPEAT "${hex}" 4 hex4)
  set(uuid "^${hex4}${hex4}-${hex4}-${hex4}-${hex4}-${hex4}${hex4}${hex4}$")
  if(NOT category STREQUAL "" AND NOT addon_id STREQUAL "")
    set(refusal "ORBIGRID_CELESTIA_CATEGORY and ORBIGRID_CELESTIA_ADDON_ID are both set: a first submission takes the category, a later one the add-on's ID alone (set the other to \"\")")
  elseif(NOT addon_id STREQUAL "")
    if(addon_id MATCHES "${uuid}")
      set(file id_requirement.txt)
      set(value "${addon_id}")
    else()
      set(refusal "ORBIGRID_CELESTIA_ADDON_ID is \"${addon_id}\", not an ID of Celestia's add-on repository: a UUID, 8-4-4-4-12 hexadecimal digits, as in the address of the add-on's page there")
    endif()
  elseif(NOT category STREQUAL "")
    if(category MATCHES "[ \t\r\n]")
      set(refusal "ORBIGRID_CELESTIA_CATEGORY is \"${category}\", which holds white space: it is the ID of one of the categories that Celestia's add-on repository lists, with none")
    else()
      set(file category.txt)
      set(value "${category}")
    endif()
  else()
    set(none "neither ORBIGRID_CELESTIA_CATEGORY (a first submission) nor ORBIGRID_CELESTIA_ADDON_ID (a later one) is set")
  endif()
  set(celestia_refusal "${refusal}" PARENT_SCOPE)
  set(celestia_none "${none}" PARENT_SCOPE)
  set(celestia_file "${file}" PARENT_SCOPE)
  set(celestia_value "${value}" PARENT_SCOPE)
endfunction()
