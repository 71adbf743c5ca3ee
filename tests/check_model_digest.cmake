# Runs PROGRAM (through EMULATOR, a list, when given; for at most 60 s) in a fresh FOLDER and
# checks that the orbigrid.cmod it writes has the SHA-256 EXPECTED. Usage:
#   cmake -DPROGRAM=<orbigrid> [-DEMULATOR=<words>] -DFOLDER=<folder> -DEXPECTED=<digest>
#         -P check_model_digest.cmake

include("${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake")
set(program_streams "${FOLDER}/streams")

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
run_with_time_limit(status COMMAND ${EMULATOR} "${PROGRAM}" WORKING_DIRECTORY "${FOLDER}"
  ERROR_VARIABLE errors)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}\n${errors}")
endif()
file(SHA256 "${FOLDER}/orbigrid.cmod" digest)
if(NOT digest STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "orbigrid.cmod has SHA-256 ${digest}, expected ${EXPECTED}")
endif()
message(STATUS "orbigrid.cmod: SHA-256 ${digest}")
