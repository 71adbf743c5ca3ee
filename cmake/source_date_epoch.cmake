# Writes the time that every package stores, in seconds since 1970, into OUT: SOURCE_DATE_EPOCH
# from the environment if it is set, else the date of CHANGELOG's newest entry, as Debian's
# tools take it, so that a source tree without git history gives the same packages. Usage:
#   cmake -DCHANGELOG=<changelog> -DOUT=<file> -P source_date_epoch.cmake

# Days from 1970-01-01 to the given date of the Gregorian calendar.
function(days_since_1970 out year month day)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The seconds since 1970 of the trailer line of the changelog's newest entry, whose date has
# the form "Thu, 24 Dec 2026 12:00:00 +0000".
function(newest_changelog_time out changelog)
  file(STRINGS "${changelog}" trailers REGEX "^ -- ")
  list(GET trailers 0 trailer)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES
     "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: no date in its newest entry's line \"${trailer}\"")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months "${CMAKE_MATCH_2}" month)
  set(year ${CMAKE_MATCH_3})
  set(time_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  set(offset "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: no month \"${CMAKE_MATCH_2}\" in \"${trailer}\"")
  endif()
  math(EXPR month "${month} + 1")
  days_since_1970(days ${year} ${month} ${day})
  math(EXPR seconds "${days} * 86400 + ${time_of_day} - ${offset}")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\": it must be seconds since 1970")
  endif()
else()
  newest_changelog_time(epoch "${CHANGELOG}")
endif()

file(WRITE "${OUT}" "${epoch}\n")
