# Runs PROGRAM (through EMULATOR, a list, when given) in a fresh FOLDER and checks that the
# orbigrid.cmod it writes has the SHA-256 EXPECTED. Usage:
#   cmake -DPROGRAM=<orbigrid> [-DEMULATOR=<words>] -DFOLDER=<folder> -DEXPECTED=<digest>
#         -P check_model_digest.cmake

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
file(SHA256 "${FOLDER}/orbigrid.cmod" digest)
if(NOT digest STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "orbigrid.cmod has SHA-256 ${digest}, expected ${EXPECTED}")
endif()
message(STATUS "orbigrid.cmod: SHA-256 ${digest}")
