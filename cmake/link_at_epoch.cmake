# Runs the link command given after "--" with SOURCE_DATE_EPOCH set to the time in EPOCH_FILE,
# so that the mingw-w64 linker writes that time into the program's header, not the clock's.
# The link rule's launcher for the Windows programs. Usage:
#   cmake -DEPOCH_FILE=<file> -P link_at_epoch.cmake -- <link command>
include("${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")

set(command "")
set(in_command FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(in_command)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(in_command TRUE)
  endif()
endforeach()

orbigrid_read_epoch(epoch "${EPOCH_FILE}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
orbigrid_run(${command})
