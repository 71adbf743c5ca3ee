# Each program's error line with a console attached and standard error redirected to a file,
# as after `orbigrid 2>errors.txt` typed in a console window: the line must go into the file,
# and not to the console, which orbigrid-preview writes to itself when standard error is one.
# The console is Wine's, on a pseudo-terminal made by `script` (util-linux): Windows builds
# run under Wine only; elsewhere the script says why it skips. Usage:
#   cmake -DPROGRAM=<orbigrid> -DPREVIEW=<orbigrid-preview> -DEMULATOR=<words>
#         -DFOLDER=<folder> -P check_console_errors.cmake

cmake_minimum_required(VERSION 3.20)

include("${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake")
set(program_streams "${FOLDER}/streams")

# Says why the script skips; the reason may come in pieces.
function(skip)
  string(JOIN "" reason ${ARGV})
  message(NOTICE "skipped: ${reason}")
  file(REMOVE_RECURSE "${FOLDER}")
endfunction()

set(launcher "")
if(EMULATOR)
  list(GET EMULATOR 0 launcher)
  get_filename_component(launcher "${launcher}" NAME)
endif()
if(NOT launcher MATCHES "^wine(64)?$")
  set(how "with no emulator")
  if(EMULATOR)
    string(REPLACE ";" " " how "${EMULATOR}")
    set(how "under \"${how}\"")
  endif()
  skip("the console is Wine's, on a pseudo-terminal that `script` makes: for Windows programs "
    "run under Wine, and these run ${how}")
  return()
endif()
find_program(script_program script)
if(NOT script_program)
  skip("no `script` (util-linux) here to give Wine a pseudo-terminal for its console")
  return()
endif()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
# The words as one command of the POSIX shell.
function(shell_command variable)
  set(command "")
  foreach(word IN LISTS ARGN)
    string(REPLACE "'" "'\\''" word "${word}")
    string(APPEND command " '${word}'")
  endforeach()
  set(${variable} "${command}" PARENT_SCOPE)
endfunction()
set(ENV{SHELL} /bin/sh)

# What a console shows: its text without the terminal's control sequences and carriage returns.
# Wine's console draws each character of a text written a character at a time (as the C library
# writes an unbuffered standard error) between sequences that hide and show the cursor, and a
# blank as one that moves the cursor on: the text, but for its blanks.
string(ASCII 27 escape)
function(visible_text variable text)
  string(REGEX REPLACE "[ \n]" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Runs the command (shell words) in `folder` on a new pseudo-terminal; sets `status`, `console`,
# what the terminal showed (and `script` said), without the control sequences and carriage
# returns, and `shown`, that without blanks and line ends.
function(run_on_console folder command)
  run_with_time_limit(status COMMAND "${script_program}" -qec "${command}" /dev/null
    WORKING_DIRECTORY "${folder}" INPUT_FILE /dev/null OUTPUT_VARIABLE console
    ERROR_VARIABLE script_errors)
  string(REGEX REPLACE "${escape}\\[[0-9;?]*[A-Za-z]|\r" "" console "${console}${script_errors}")
  visible_text(shown "${console}")
  set(status "${status}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
  set(shown "${shown}" PARENT_SCOPE)
endfunction()

run_on_console("${FOLDER}" "true")
if(NOT status STREQUAL "0")
  skip("`script` cannot make a pseudo-terminal here: ${console}")
  return()
endif()

# A Wine server that a run starts keeps the run's standard streams open until it ends, some
# seconds after the last program (time_limit.cmake), and `script` would wait that long for its
# terminal to close: this first run, off the terminal, starts one if none is running.
shell_command(emulator_words ${EMULATOR})
shell_command(errors_file "${FOLDER}/errors.txt")
run_with_time_limit(status COMMAND ${EMULATOR} "${PREVIEW}" WORKING_DIRECTORY "${FOLDER}")

file(WRITE "${FOLDER}/blocked/orbigrid.cmod/kept" "kept\n")
set(cases
  "${PROGRAM}|blocked||orbigrid: cannot open orbigrid.cmod: Permission denied"
  "${PREVIEW}|.|missing.cmod out.svg|orbigrid-preview: cannot read missing.cmod: No such file or directory")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 program)
  list(GET case 1 folder)
  list(GET case 2 arguments)
  list(GET case 3 line)
  string(REPLACE " " ";" arguments "${arguments}")
  shell_command(program_words "${program}" ${arguments})
  get_filename_component(name "${program}" NAME)
  set(folder "${FOLDER}/${folder}")

  # Standard error on the console too: the line shows there, which proves a console to look at.
  run_on_console("${folder}" "exec${emulator_words}${program_words}")
  visible_text(visible_line "${line}")
  string(FIND "${shown}" "${visible_line}" at)
  if(NOT status STREQUAL "1" OR at EQUAL -1)
    string(APPEND failures "${name} on the console: status ${status}, expected 1; the console "
      "showed\n${console}\nexpected the line\n${line}\n")
  endif()

  file(REMOVE "${FOLDER}/errors.txt")
  run_on_console("${folder}" "exec${emulator_words}${program_words} 2>${errors_file}")
  set(errors "")
  if(EXISTS "${FOLDER}/errors.txt")
    file(READ "${FOLDER}/errors.txt" errors)
    string(REPLACE "\r\n" "\n" errors "${errors}")
  endif()
  if(NOT status STREQUAL "1" OR NOT errors STREQUAL "${line}\n" OR NOT shown STREQUAL "")
    string(APPEND failures "${name} on the console, 2>errors.txt: status ${status}, expected "
      "1; errors.txt holds\n${errors}expected\n${line}\nand the console showed\n"
      "${console}\nexpected nothing\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  # As written, unwrapped.
  message(NOTICE "${failures}")
  message(FATAL_ERROR "the runs above did not do as expected")
endif()
file(REMOVE_RECURSE "${FOLDER}")
message(STATUS "with a console attached, each program's error line in the file that standard "
  "error was redirected to")
