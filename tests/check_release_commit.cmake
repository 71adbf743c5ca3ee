# Runs the check that source_tarball and dist run first (SCRIPT, cmake/check_packaging.cmake)
# on a git clone made in a fresh FOLDER, with release notes that begin with the version's
# entry: it passes the clone as committed, and with files that git does not track, ignored or
# not; it refuses in one line, naming how many files differ, a tracked file changed, staged,
# deleted, added to the index or made executable. Without git (GIT empty), it says that it
# skipped. Usage:
#   cmake -DSCRIPT=<check_packaging.cmake> -DGIT=<git> -DFOLDER=<folder> -P check_release_commit.cmake

cmake_minimum_required(VERSION 3.20)
if(NOT GIT)
  message("skipped: the check of a clone's changes needs git (Debian: apt-get install git)")
  return()
endif()
file(REMOVE_RECURSE "${FOLDER}")
set(clone "${FOLDER}/clone")
file(MAKE_DIRECTORY "${clone}")
set(passed "${FOLDER}/passed")
set(failures "")

# Runs git in the clone, with no configuration but the test's own.
function(git)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env GIT_CONFIG_NOSYSTEM=1 "GIT_CONFIG_GLOBAL=${FOLDER}/gitconfig"
                          "${GIT}" -C "${clone}" ${ARGN}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "git ${ARGN}: ${status}: ${said}")
  endif()
endfunction()

file(WRITE "${FOLDER}/gitconfig"
  "[user]\n\tname = A\n\temail = a@example.org\n[init]\n\tdefaultBranch = main\n[core]\n\tfileMode = true\n")
file(WRITE "${clone}/NEWS.md" "## orbigrid 1.1 (2026-12-24)\n\n- A change.\n")
file(WRITE "${clone}/.gitignore" "/build/\n")
# A name with a line feed and a ";", which git quotes, and the count must take as one file.
set(odd_name "semi;colon\nline.txt")
foreach(name IN ITEMS a.txt b.txt c.txt "${odd_name}")
  file(WRITE "${clone}/${name}" "${name}\n")
endforeach()
git(init -q)
git(add -A)
git(commit -q -m "orbigrid 1.1")

# Each case: what changes in the clone as committed (a list of steps, each "write:NAME",
# "remove:NAME", "chmod:NAME", "add:NAME"; ODD stands for the odd name), then the count of
# files that differ, 0 for none.
set(cases
  "=0"
  "write:notes.txt|write:build/orbigrid.cmod=0"
  "write:a.txt=1"
  "write:a.txt|add:a.txt|write:a.txt=1"
  "write:a.txt|write:b.txt|add:b.txt|remove:c.txt|write:new.txt|add:new.txt|write:ODD=5"
  "write:untracked.txt|write:c.txt=1")
# Windows keeps no executable bit for git to see.
if(NOT CMAKE_HOST_WIN32)
  list(APPEND cases "chmod:a.txt=1")
endif()
foreach(case IN LISTS cases)
  git(reset -q --hard)
  git(clean -q -f -d -x)
  string(REGEX REPLACE "=[0-9]+$" "" steps "${case}")
  string(REGEX REPLACE "^.*=" "" count "${case}")
  string(REPLACE "|" ";" steps "${steps}")
  foreach(step IN LISTS steps)
    string(REGEX REPLACE ":.*" "" what "${step}")
    string(REGEX REPLACE "^[a-z]+:" "" name "${step}")
    if(name STREQUAL "ODD")
      set(name "${odd_name}")
    endif()
    if(what STREQUAL "write")
      file(APPEND "${clone}/${name}" "Changed.\n")
    elseif(what STREQUAL "remove")
      file(REMOVE "${clone}/${name}")
    elseif(what STREQUAL "chmod")
      file(CHMOD "${clone}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    elseif(what STREQUAL "add")
      git(add "${name}")
    endif()
  endforeach()

  file(REMOVE "${passed}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DNEWS=${clone}/NEWS.md" -DVERSION=1.1
                          "-DSOURCE=${clone}" "-DGIT=${GIT}" "-DPASSED=${passed}" -P "${SCRIPT}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(REPLACE "\n" "\\n" case "${case}")
  if(count EQUAL 0)
    if(NOT status STREQUAL "0" OR NOT EXISTS "${passed}" OR NOT said STREQUAL "")
      string(APPEND failures "\n  ${case}: refused (status ${status}): ${said}")
    endif()
  else()
    set(files "${count} files differ")
    if(count EQUAL 1)
      set(files "1 file differs")
    endif()
    set(expected "${clone}: ${files} from the commit (git status): commit the changes, or stash them, before making a release\n")
    if(EXISTS "${passed}" OR NOT said STREQUAL expected)
      string(APPEND failures "\n  ${case}: said \"${said}\", expected \"${expected}\"")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
if(failures)
  message(FATAL_ERROR "The check that the clone holds its commit's files:${failures}")
endif()
