# Runs PROGRAM (through EMULATOR, a list, when given) in a fresh FOLDER and checks the SHA-256
# of the orbigrid.cmod it writes. Usage:
#   cmake -DPROGRAM=<orbigrid> [-DEMULATOR=<words>] -DFOLDER=<folder> -P check_model_digest.cmake
set(expected_digest 46077000402821e430bdc6bdfd2215b47a631c1a4a319c07fd8972a1c03b1195)

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
file(SHA256 "${FOLDER}/orbigrid.cmod" digest)
if(NOT digest STREQUAL expected_digest)
  message(FATAL_ERROR "orbigrid.cmod has SHA-256 ${digest}, expected ${expected_digest}")
endif()
message(STATUS "orbigrid.cmod: SHA-256 ${digest}")
