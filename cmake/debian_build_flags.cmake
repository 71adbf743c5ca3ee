# The dynamically linked build on Debian is the Debian package's: its programs get Debian's
# build flags, as dpkg-buildflags gives them with every hardening feature on (fortified C
# library calls, stack protector, format checks, read-only relocations, immediate binding),
# and -fcf-protection on x86, which hardening-check looks for though dpkg does not add it yet.
# Left out: -g and -O2, Debian's defaults for a package that sets none: the build type gives
# the optimisation, and the package carries no debug information (no -dbgsym package).
if(ORBIGRID_STATIC OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
  return()
endif()
find_program(ORBIGRID_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ORBIGRID_DPKG_BUILDFLAGS)
  return()
endif()

function(debian_build_flags out kind)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "${ORBIGRID_DPKG_BUILDFLAGS}" --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?)$")
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

debian_build_flags(cpp_flags CPPFLAGS)
debian_build_flags(cxx_flags CXXFLAGS)
debian_build_flags(link_flags LDFLAGS)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  list(APPEND cxx_flags -fcf-protection)
endif()
add_compile_options(${cpp_flags} ${cxx_flags})
add_link_options(${link_flags})
message(STATUS "orbigrid: Debian's build flags: ${cpp_flags} ${cxx_flags} ${link_flags}")
