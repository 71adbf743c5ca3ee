# Included by the test scripts that start programs: every run of a program in the tests has a
# time limit of 60 s, as the C++ tests' runs have (support/run_program.h).
#
#   run_with_time_limit(<status variable> COMMAND <words>... [WORKING_DIRECTORY <folder>]
#                       [INPUT_FILE <file>] [OUTPUT_VARIABLE <variable>] [ERROR_VARIABLE <variable>])
#
# runs execute_process with those arguments and that limit, and puts the exit status into the
# first variable, the program's standard output and error into those named. A run that
# outlives the limit is killed, and the script fails saying so.
#
#   write_model(<file variable> <program> <emulator words> <folder>)
#
# runs orbigrid (through the emulator, when given) in the folder, made anew, puts the path of
# the orbigrid.cmod it wrote into the variable, and fails the script if the program failed.
#
# The program writes its standard output and error into files in the folder `program_streams`,
# which the script sets, and not into pipes: the Wine server that a Windows program may start
# keeps that program's standard streams open until the server ends, some seconds after the last
# program of any test, and a run reading pipes would wait for that end, outliving its limit
# while other tests keep the server busy.

set(program_time_limit 60)

function(run_with_time_limit status_variable)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "OUTPUT_VARIABLE;ERROR_VARIABLE" "")
  if(NOT program_streams)
    message(FATAL_ERROR "run_with_time_limit: set program_streams to a folder for the streams")
  endif()
  file(MAKE_DIRECTORY "${program_streams}")
  execute_process(${run_UNPARSED_ARGUMENTS} TIMEOUT ${program_time_limit}
    OUTPUT_FILE "${program_streams}/output" ERROR_FILE "${program_streams}/errors"
    RESULT_VARIABLE status)
  file(READ "${program_streams}/output" output)
  file(READ "${program_streams}/errors" errors)
  if(status STREQUAL "Process terminated due to timeout")
    # The command's words: those after COMMAND, up to the next option.
    set(command "")
    foreach(word IN LISTS run_UNPARSED_ARGUMENTS)
      if(word MATCHES "^(WORKING_DIRECTORY|INPUT_FILE)$")
        break()
      elseif(NOT word STREQUAL "COMMAND")
        string(APPEND command " ${word}")
      endif()
    endforeach()
    message(FATAL_ERROR "still running after ${program_time_limit} s, and killed:${command}\n"
      "${errors}")
  endif()
  set(${status_variable} "${status}" PARENT_SCOPE)
  if(DEFINED run_OUTPUT_VARIABLE)
    set(${run_OUTPUT_VARIABLE} "${output}" PARENT_SCOPE)
  endif()
  if(DEFINED run_ERROR_VARIABLE)
    set(${run_ERROR_VARIABLE} "${errors}" PARENT_SCOPE)
  endif()
endfunction()

function(write_model file_variable program emulator folder)
  set(program_streams "${folder}/streams")
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  run_with_time_limit(status COMMAND ${emulator} "${program}" WORKING_DIRECTORY "${folder}"
    ERROR_VARIABLE errors)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${program} ended with status ${status}\n${errors}")
  endif()
  set(${file_variable} "${folder}/orbigrid.cmod" PARENT_SCOPE)
endfunction()
