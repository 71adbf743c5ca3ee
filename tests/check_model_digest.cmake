# Runs PROGRAM (through EMULATOR, a list, when given; for at most 60 s) in a fresh FOLDER and
# checks that the orbigrid.cmod it writes has the SHA-256 EXPECTED and EXPECTED_SIZE bytes, the
# facts of tests/model_facts.cmake. Usage:
#   cmake -DPROGRAM=<orbigrid> [-DEMULATOR=<words>] -DFOLDER=<folder> -DEXPECTED=<digest>
#         -DEXPECTED_SIZE=<bytes> -P check_model_digest.cmake

include("${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake")
write_model(model "${PROGRAM}" "${EMULATOR}" "${FOLDER}")
file(SHA256 "${model}" digest)
file(SIZE "${model}" size)
if(NOT digest STREQUAL "${EXPECTED}" OR NOT size STREQUAL "${EXPECTED_SIZE}")
  message(FATAL_ERROR "orbigrid.cmod has SHA-256 ${digest} and ${size} bytes, expected "
    "${EXPECTED} and ${EXPECTED_SIZE} bytes, model_sha256 and model_size in "
    "tests/model_facts.cmake. If the model changed on purpose, set both there to the new "
    "model's, and update the figures in the texts (test shipped_texts_state_the_built_model) "
    "and docs/orbigrid.svg, as docs/DEVELOPMENT.md says under \"Changing the model\".")
endif()
message(STATUS "orbigrid.cmod: SHA-256 ${digest}, ${size} bytes")
