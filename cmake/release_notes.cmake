# Reads the release notes, NEWS.md: the one changelog, from which the manual pages' date and
# the archives' time are made, and whose newest entry the Debian changelog's must match.
# Included by the scripts that make them and by the check of the Debian changelog. After the
# lines above the first entry (a title, a few words), each release has one entry, the newest
# first:
#
#   ## orbigrid 1.1 (2027-03-01)
#
#   - A change, in as many lines as it takes, the lines after the first
#     indented.
#   - Another change.
#
# The date in the heading is the release's, in UTC at 12:00; a time and an offset from UTC may
# follow it, "(2027-03-01 18:30 +0100)" or "(2027-03-01 18:30:05 -0130)". The newest entry
# alone may be "(unreleased)" instead: the next release's, to which each change's own commit
# adds its line, and which the release dates. Until then the newest dated entry is the
# release: the manual pages' date, the archives' time and the Debian changelog's follow it.

set(orbigrid_month_abbreviations Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(orbigrid_month_names January February March April May June July August September October
    November December)
set(orbigrid_weekday_abbreviations Sun Mon Tue Wed Thu Fri Sat)

# Days from 1970-01-01 to the given date of the Gregorian calendar.
function(orbigrid_days_since_1970 out year month day)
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

# The number of days of the month in the year.
function(orbigrid_days_in_month out year month)
  set(days 31 28 31 30 31 30 31 31 30 31 30 31)
  math(EXPR index "${month} - 1")
  list(GET days ${index} count)
  math(EXPR by_4 "${year} % 4")
  math(EXPR by_100 "${year} % 100")
  math(EXPR by_400 "${year} % 400")
  if(month EQUAL 2 AND ((by_4 EQUAL 0 AND NOT by_100 EQUAL 0) OR by_400 EQUAL 0))
    set(count 29)
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# Reads the date of a heading, "YYYY-MM-DD" with " HH:MM[:SS] +HHMM" or not; sets, in the
# caller's scope, date_epoch (seconds since 1970), date_debian ("Thu, 24 Dec 2026 12:00:00
# +0000", as Debian's changelog writes it) and date_long ("December 24, 2026", as the manual
# pages write it). WHERE names the line in the messages.
function(orbigrid_read_release_date where text)
  set(form "a date is YYYY-MM-DD, a time and an offset may follow (2026-12-24 18:30 +0100)")
  if(NOT text MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])(.*)$")
    message(FATAL_ERROR "${where}: no date in \"${text}\": ${form}")
  endif()
  set(year ${CMAKE_MATCH_1})
  # Leading zeros taken off: math() reads "08" as 8, list(GET) and the day's text do not.
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  set(rest "${CMAKE_MATCH_4}")
  set(hour 12)
  set(minute 0)
  set(second 0)
  set(sign +)
  set(offset_hours 0)
  set(offset_minutes 0)
  if(NOT rest STREQUAL "")
    if(NOT rest MATCHES
       "^ ([0-9][0-9]):([0-9][0-9])(:([0-9][0-9]))? ([+-])([0-9][0-9])([0-9][0-9])$")
      message(FATAL_ERROR "${where}: no time and offset in \"${text}\": ${form}")
    endif()
    math(EXPR hour "${CMAKE_MATCH_1}")
    math(EXPR minute "${CMAKE_MATCH_2}")
    if(NOT CMAKE_MATCH_4 STREQUAL "")
      math(EXPR second "${CMAKE_MATCH_4}")
    endif()
    set(sign ${CMAKE_MATCH_5})
    math(EXPR offset_hours "${CMAKE_MATCH_6}")
    math(EXPR offset_minutes "${CMAKE_MATCH_7}")
  endif()
  if(month LESS 1 OR month GREATER 12)
    message(FATAL_ERROR "${where}: no month ${month} in \"${text}\"")
  endif()
  orbigrid_days_in_month(month_days ${year} ${month})
  if(day LESS 1 OR day GREATER month_days)
    message(FATAL_ERROR "${where}: no day ${day} in month ${month} of ${year} in \"${text}\"")
  endif()
  if(hour GREATER 23 OR minute GREATER 59 OR second GREATER 59 OR offset_hours GREATER 14
     OR offset_minutes GREATER 59)
    message(FATAL_ERROR "${where}: no such time or offset in \"${text}\"")
  endif()

  orbigrid_days_since_1970(days ${year} ${month} ${day})
  set(offset "${sign}(${offset_hours} * 3600 + ${offset_minutes} * 60)")
  math(EXPR epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} - ${offset}")
  # 1970-01-01, day 0, was a Thursday; the date is the local one, the offset's.
  math(EXPR weekday "(${days} % 7 + 7 + 4) % 7")
  list(GET orbigrid_weekday_abbreviations ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  list(GET orbigrid_month_abbreviations ${month_index} month_abbreviation)
  list(GET orbigrid_month_names ${month_index} month_name)
  set(two_digits day hour minute second offset_hours offset_minutes)
  foreach(name IN LISTS two_digits)
    if(${name} LESS 10)
      set(${name}_text 0${${name}})
    else()
      set(${name}_text ${${name}})
    endif()
  endforeach()
  set(date_epoch ${epoch} PARENT_SCOPE)
  set(date_debian "${weekday_name}, ${day_text} ${month_abbreviation} ${year} ${hour_text}:${minute_text}:${second_text} ${sign}${offset_hours_text}${offset_minutes_text}"
      PARENT_SCOPE)
  set(date_long "${month_name} ${day}, ${year}" PARENT_SCOPE)
endfunction()

# Moves the start of the variable named TEXT, up to the first SEPARATOR, into the variable
# named PIECE, and drops the separator: the whole text when it holds none. With string(FIND),
# not as a list: the text may hold a ";" or a "[".
macro(orbigrid_take_piece piece text separator)
  string(FIND "${${text}}" "${separator}" orbigrid_piece_end)
  if(orbigrid_piece_end EQUAL -1)
    set(${piece} "${${text}}")
    set(${text} "")
  else()
    string(SUBSTRING "${${text}}" 0 ${orbigrid_piece_end} ${piece})
    math(EXPR orbigrid_piece_end "${orbigrid_piece_end} + 1")
    string(SUBSTRING "${${text}}" ${orbigrid_piece_end} -1 ${text})
  endif()
endmacro()

# Reads the release notes NEWS; sets, in the caller's scope, release_count and, for each dated
# entry I from 1 (the newest) on, release_I_version, release_I_epoch, release_I_debian_date,
# release_I_long_date and release_I_changes: the changes, one a line, each in one line; and,
# for an unreleased entry at the top, unreleased_version, unreleased_where (its file and line)
# and unreleased_changes, or an empty unreleased_version. Stops, naming the file and the line,
# at a heading or a line it cannot read, an entry without changes, an entry whose version or
# time is not below that of the entry above it, and an unreleased entry below another.
function(orbigrid_read_release_notes news)
  if(NOT EXISTS "${news}")
    message(FATAL_ERROR "${news} is missing: the release notes, one entry a version")
  endif()
  file(READ "${news}" text)
  string(REPLACE "\r" "" text "${text}")
  set(unreleased_version "" PARENT_SCOPE)
  set(count 0)
  set(number 0)
  # The entry whose changes are being read: release_I, unreleased, or none yet.
  set(current "")
  set(changes "")
  set(change "")
  while(NOT text STREQUAL "")
    orbigrid_take_piece(line text "\n")
    math(EXPR number "${number} + 1")
    set(where "${news}:${number}")
    string(STRIP "${line}" stripped)

    if(line MATCHES "^## ")
      if(NOT current STREQUAL "")
        if(change STREQUAL "")
          message(FATAL_ERROR "${entry_where}: the entry for ${version} lists no change")
        endif()
        set(${current}_changes "${changes}${change}" PARENT_SCOPE)
      endif()
      if(NOT line MATCHES "^## orbigrid ([0-9]+(\\.[0-9]+)*) \\((.*)\\)$")
        message(FATAL_ERROR "${where}: \"${line}\" is no release's heading: "
                            "\"## orbigrid VERSION (YYYY-MM-DD)\", or \"(unreleased)\" at the top")
      endif()
      set(above_version "${version}")
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_3}")
      if(NOT current STREQUAL "" AND NOT version VERSION_LESS above_version)
        message(FATAL_ERROR "${where}: version ${version} is not below ${above_version} above "
                            "it: the newest entry comes first")
      endif()
      if(date STREQUAL "unreleased")
        if(NOT current STREQUAL "")
          message(FATAL_ERROR "${where}: the entry for ${version} is unreleased below another: "
                              "only the newest entry, at the top, may be")
        endif()
        set(current unreleased)
        set(unreleased_version "${version}" PARENT_SCOPE)
        set(unreleased_where "${where}" PARENT_SCOPE)
      else()
        orbigrid_read_release_date("${where}" "${date}")
        if(count GREATER 0 AND NOT date_epoch LESS above_epoch)
          message(FATAL_ERROR "${where}: the date of ${version} is not before that of "
                              "${above_version} above it: the newest entry comes first")
        endif()
        set(above_epoch ${date_epoch})
        math(EXPR count "${count} + 1")
        set(current release_${count})
        set(release_${count}_version "${version}" PARENT_SCOPE)
        set(release_${count}_epoch "${date_epoch}" PARENT_SCOPE)
        set(release_${count}_debian_date "${date_debian}" PARENT_SCOPE)
        set(release_${count}_long_date "${date_long}" PARENT_SCOPE)
      endif()
      set(entry_where "${where}")
      set(changes "")
      set(change "")
    elseif(current STREQUAL "" OR stripped STREQUAL "")
      # The title and words above the first entry; a blank line.
    elseif(line MATCHES "^[-*] +([^ ].*)$")
      if(NOT change STREQUAL "")
        string(APPEND changes "${change}\n")
      endif()
      set(change "${stripped}")
      string(REGEX REPLACE "^[-*] +" "" change "${change}")
    elseif(line MATCHES "^ " AND NOT change STREQUAL "")
      string(APPEND change " ${stripped}")
    else()
      message(FATAL_ERROR "${where}: \"${line}\": a line of an entry is a change, \"- ...\", "
                          "or the next line of one, indented")
    endif()
  endwhile()

  if(NOT current STREQUAL "" AND change STREQUAL "")
    message(FATAL_ERROR "${entry_where}: the entry for ${version} lists no change")
  endif()
  if(count EQUAL 0)
    message(FATAL_ERROR "${news} holds no release: its entries begin "
                        "\"## orbigrid VERSION (YYYY-MM-DD)\", the newest first")
  endif()
  set(${current}_changes "${changes}${change}" PARENT_SCOPE)
  set(release_count ${count} PARENT_SCOPE)
endfunction()

# Sets out, in the caller's scope, to the time (seconds since 1970) of the dated entry of the
# release notes NEWS for the version VERSION, or to "" where NEWS has none.
function(orbigrid_release_epoch out news version)
  orbigrid_read_release_notes("${news}")
  set(epoch "")
  foreach(index RANGE 1 ${release_count})
    if(release_${index}_version STREQUAL version)
      set(epoch ${release_${index}_epoch})
    endif()
  endforeach()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
