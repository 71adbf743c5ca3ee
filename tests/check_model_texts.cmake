# The texts that state the model's size or digest, checked against the model itself: each text
# of TEXTS (a list of files) must state at least one, and every one it states must be the
# model's, measured. The model is the orbigrid.cmod that PROGRAM (through EMULATOR, a list, when
# given; for at most 60 s) writes in a fresh FOLDER, or the file MODEL. Files are named in the
# messages relative to ROOT. Usage:
#   cmake -DPROGRAM=<orbigrid> [-DEMULATOR=<words>] -DFOLDER=<folder> -DTEXTS=<files>
#         [-DROOT=<folder>] -P check_model_texts.cmake
#   cmake -DMODEL=<orbigrid.cmod> -DTEXTS=<files> [-DROOT=<folder>] -P check_model_texts.cmake
#
# A size is found as a byte count with thousands separators followed by "bytes" ("718,163
# bytes", the word "bytes" on the line or at the start of the next, after a blank or a roff
# \~ or "\ "); a digest as a run of exactly 64 hexadecimal digits. A text that states the size
# in another form is not seen, and then fails for stating nothing, unless it states the digest.

cmake_minimum_required(VERSION 3.20)

if(DEFINED MODEL)
  set(model "${MODEL}")
else()
  include("${CMAKE_CURRENT_LIST_DIR}/time_limit.cmake")
  write_model(model "${PROGRAM}" "${EMULATOR}" "${FOLDER}")
endif()
file(SIZE "${model}" model_size)
file(SHA256 "${model}" model_digest)

# 718163 as 718,163.
function(with_separators number out)
  set(grouped "")
  while(number MATCHES "^([0-9]+)([0-9][0-9][0-9])$")
    set(grouped ",${CMAKE_MATCH_2}${grouped}")
    set(number "${CMAKE_MATCH_1}")
  endwhile()
  set(${out} "${number}${grouped}" PARENT_SCOPE)
endfunction()
with_separators(${model_size} model_size_text)

set(count_pattern "[0-9]+(,[0-9][0-9][0-9])+")
set(space_pattern "( +|\\\\~|\\\\ )")
set(stale "")
set(checked 0)
foreach(text IN LISTS TEXTS)
  set(name "${text}")
  if(DEFINED ROOT)
    file(RELATIVE_PATH name "${ROOT}" "${text}")
  endif()
  file(READ "${text}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  set(figures 0)
  set(number 0)
  set(count_at_end "")
  while(NOT content STREQUAL "")
    string(FIND "${content}" "\n" end)
    if(end EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${content}" ${next} -1 content)
    endif()
    math(EXPR number "${number} + 1")

    # Sizes: "N bytes" on this line, and a count that ended the line before with "bytes"
    # starting this one.
    set(counts "")
    string(REGEX MATCHALL "${count_pattern}${space_pattern}bytes" found "${line}")
    foreach(match IN LISTS found)
      string(REGEX MATCH "^${count_pattern}" count "${match}")
      list(APPEND counts "${number}:${count}")
    endforeach()
    if(NOT count_at_end STREQUAL "" AND line MATCHES "^[ \t]*bytes")
      math(EXPR previous "${number} - 1")
      list(APPEND counts "${previous}:${count_at_end}")
    endif()
    set(count_at_end "")
    if(line MATCHES "(^|[^0-9,])(${count_pattern})$")
      set(count_at_end "${CMAKE_MATCH_2}")
    endif()
    foreach(entry IN LISTS counts)
      string(REGEX MATCH "^([0-9]+):(.*)$" entry "${entry}")
      set(at "${CMAKE_MATCH_1}")
      set(count "${CMAKE_MATCH_2}")
      string(REPLACE "," "" bytes "${count}")
      math(EXPR figures "${figures} + 1")
      if(NOT bytes STREQUAL "${model_size}")
        string(APPEND stale "  ${name}:${at}: ${count} bytes, but the model has "
          "${model_size_text} bytes\n")
      endif()
    endforeach()

    # Digests: runs of exactly 64 hexadecimal digits.
    string(REGEX MATCHALL "[0-9A-Fa-f]+" runs "${line}")
    foreach(run IN LISTS runs)
      string(LENGTH "${run}" length)
      if(length EQUAL 64)
        math(EXPR figures "${figures} + 1")
        string(TOLOWER "${run}" digest)
        if(NOT digest STREQUAL "${model_digest}")
          string(APPEND stale "  ${name}:${number}: SHA-256 ${run}, but the model has "
            "${model_digest}\n")
        endif()
      endif()
    endforeach()
  endwhile()
  if(figures EQUAL 0)
    string(APPEND stale "  ${name}: states neither the model's size (as \"${model_size_text} "
      "bytes\") nor its SHA-256 (64 hexadecimal digits): write the figure so, or take the text "
      "off the list in tests/CMakeLists.txt\n")
  endif()
  math(EXPR checked "${checked} + ${figures}")
endforeach()

if(NOT stale STREQUAL "")
  message(NOTICE "Texts that do not state the model the built program writes "
    "(${model_size_text} bytes, SHA-256 ${model_digest}):\n${stale}"
    "Each text follows the model: set each figure to the model's. If the model changed on "
    "purpose, model_size and model_sha256 in tests/model_facts.cmake must change too, and "
    "docs/orbigrid.svg: docs/DEVELOPMENT.md says what a change brings along under \"Changing "
    "the model\".")
  message(FATAL_ERROR "stale figures of the model")
endif()
list(LENGTH TEXTS text_count)
message(STATUS "${checked} figures in ${text_count} texts: the model's ${model_size_text} bytes "
  "and SHA-256 ${model_digest}")
