# Makes the Debian package from install components as Debian's own tools make one, the same
# bytes from every build: the programs stripped as dh_strip strips them, DEBIAN/control from
# CONTROL_IN with the Installed-Size that dpkg-gencontrol would count and the Depends that
# dpkg-shlibdeps finds, DEBIAN/md5sums, and dpkg-deb, which sorts the entries, owns them by
# root and stores SOURCE_DATE_EPOCH as every time. Usage:
#   cmake -DBUILD=<build folder> -DSTAGING=<folder> -DCOMPONENTS=<name:place|...>
#         -DPROGRAMS=<path below the root|...> -DCONTROL_IN=<file> -DEPOCH_FILE=<file>
#         -DSTRIP=<strip> -DOUT=<package> -P make_deb.cmake
include("${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")

string(REPLACE "|" ";" COMPONENTS "${COMPONENTS}")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
# dpkg-shlibdeps wants the package's files in debian/<package>/ beside debian/control.
set(root "${STAGING}/debian/orbigrid")
orbigrid_take_epoch("${EPOCH_FILE}")
file(REMOVE_RECURSE "${STAGING}")
orbigrid_stage("${root}" "${BUILD}" "${COMPONENTS}")
file(WRITE "${STAGING}/debian/control" "")
file(MAKE_DIRECTORY "${root}/DEBIAN")

set(shlibdeps_arguments "")
foreach(program IN LISTS PROGRAMS)
  orbigrid_run("${STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
               "${root}/${program}")
  list(APPEND shlibdeps_arguments "-e${root}/${program}")
endforeach()
execute_process(COMMAND dpkg-shlibdeps -O ${shlibdeps_arguments}
  WORKING_DIRECTORY "${STAGING}" OUTPUT_VARIABLE substvars RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT substvars MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies (${status}): ${substvars}")
endif()
set(depends "${CMAKE_MATCH_1}")

# As dpkg-gencontrol counts: each file's size in KiB, rounded up, and 1 for each folder, the
# root's too, whatever size the file system gives a folder.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
list(SORT entries)
set(installed_size 1)
set(md5sums "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${root}/${entry}")
    math(EXPR installed_size "${installed_size} + 1")
  else()
    file(SIZE "${root}/${entry}" size)
    math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
    file(MD5 "${root}/${entry}" md5)
    string(APPEND md5sums "${md5}  ${entry}\n")
  endif()
endforeach()

configure_file("${CONTROL_IN}" "${root}/DEBIAN/control" @ONLY)
file(WRITE "${root}/DEBIAN/md5sums" "${md5sums}")

orbigrid_settle("${root}")
file(REMOVE "${OUT}")
orbigrid_run(dpkg-deb --root-owner-group --build "${root}" "${OUT}" OUTPUT_QUIET)
