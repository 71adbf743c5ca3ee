# The texts that the project ships and its guide name no release's version: a package is named
# with <version>, so that a new version leaves none of them stale. A file name with a version
# in it (orbigrid-1.0.tar.gz, orbigrid_1.0-1_amd64.deb) is named by file and line. Usage:
#   cmake -DROOT=<source folder> -DTEXTS=<file;...> -P check_texts_name_no_version.cmake

cmake_minimum_required(VERSION 3.20)
set(failures "")
foreach(text IN LISTS TEXTS)
  file(STRINGS "${ROOT}/${text}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX MATCHALL "orbigrid(-addon)?[-_][0-9]+(\\.[0-9]+)+[^ `]*" named "${line}")
    foreach(name IN LISTS named)
      string(APPEND failures "\n  ${text}:${number}: ${name} names a version: write <version>")
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Texts that a new version would leave stale:${failures}")
endif()
