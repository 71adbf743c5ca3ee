# Included by make_zip.cmake and celestia_submission.cmake: fills a new staging folder with install components and gives its
# entries the same rights and times on every build.

# Runs one command, stopping the script if it fails; options of execute_process (OUTPUT_QUIET,
# WORKING_DIRECTORY, ...) may follow the command's words.
function(orbigrid_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    string(REPLACE ";" " " words "${ARGN}")
    message(FATAL_ERROR "${words}: ${status}")
  endif()
endfunction()

# Empties ROOT, then installs into it each of COMPONENTS, "name:place" with place below ROOT,
# from the build folder BUILD; further arguments go to each cmake --install (--strip).
function(orbigrid_stage root build components)
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  foreach(pair IN LISTS components)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 component)
    list(GET pair 1 place)
    orbigrid_run("${CMAKE_COMMAND}" --install "${build}" --component "${component}"
                 --prefix "${root}/${place}" ${ARGN} OUTPUT_QUIET)
  endforeach()
endfunction()

# Every folder and program under ROOT, ROOT too, 755, every other file 644, whatever the umask
# and the file system, and every entry's time the packages' (orbigrid_take_epoch). POSIX find
# and touch, whose -t reads the time in the zone TZ names.
function(orbigrid_settle root)
  orbigrid_run(find "${root}" -type d -exec chmod 755 {} +)
  orbigrid_run(find "${root}" -type f -perm -100 -exec chmod 755 {} +)
  orbigrid_run(find "${root}" -type f ! -perm -100 -exec chmod 644 {} +)
  # string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.
  string(TIMESTAMP time "%Y%m%d%H%M.%S" UTC)
  orbigrid_run(find "${root}" -exec "${CMAKE_COMMAND}" -E env TZ=UTC0 touch -t "${time}" {} +)
endfunction()

# Sets SOURCE_DATE_EPOCH to the time that every package stores, as source_date_epoch.cmake
# wrote it into FILE, for the script and the tools it runs: strip writes it into the header of
# a Windows program, which it rewrites.
function(orbigrid_take_epoch file)
  file(STRINGS "${file}" epoch LIMIT_COUNT 1)
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${file} holds no time: \"${epoch}\"")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endfunction()

# Packs the folder CONTENT, which is ROOT or below it, into the zip archive OUT with Info-ZIP's
# ZIP, the same bytes from every build: its entries named as from ROOT, in byte order, folders
# included (a folder with a "/" at its end), with the rights and times of orbigrid_settle, no
# extra fields (owner, group, times of their own) and the DOS times in UTC.
function(orbigrid_zip root content zip out)
  file(GLOB_RECURSE paths LIST_DIRECTORIES true RELATIVE "${root}" "${content}/*")
  set(entries "")
  foreach(path IN LISTS paths)
    if(IS_DIRECTORY "${root}/${path}")
      string(APPEND path "/")
    endif()
    list(APPEND entries "${path}")
  endforeach()
  list(SORT entries)
  list(JOIN entries "\n" entry_lines)
  set(entry_list "${root}.entries")
  file(WRITE "${entry_list}" "${entry_lines}\n")
  file(REMOVE "${out}")
  orbigrid_run("${CMAKE_COMMAND}" -E env TZ=UTC0 "${zip}" -X -q -@ "${out}"
               WORKING_DIRECTORY "${root}" INPUT_FILE "${entry_list}")
endfunction()
