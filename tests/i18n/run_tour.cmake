# SPDX-License-Identifier: GPL-3.0-or-later
# Plays one tour in one language on one display, in a scratch copy of the game directory, with
# the trace's overflow lines on, and fails naming every text that did not fit. The tour states
# in its comments what the run must reach:
#   #exit N               the exit status (default 0)
#   #problems SET SOURCE  data/SET.dat compiled by problemc from tests/scenarios/problems/SOURCE
#   #expect EV TEXT       a trace line of event EV containing TEXT, after the previous match
# LANGUAGE is en for English (no --lang); CATALOG, when given, is the language's compiled
# catalog, put where the game looks for it.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../scenarios/scenario_steps.cmake)
copy_game_directory(${GAME} ${WORK})
string(ASCII ${DISPLAY} code)
file(WRITE ${WORK}/game/grafinfo "${code}")
if(CATALOG)
  file(MAKE_DIRECTORY ${WORK}/game/locale/${LANGUAGE}/LC_MESSAGES)
  file(COPY_FILE ${CATALOG} ${WORK}/game/locale/${LANGUAGE}/LC_MESSAGES/quorbix.mo)
endif()
read_lines(${SCRIPT} lines)
compile_problem_sets("${lines}" "${PROBLEMC}" "${PROBLEMS}" ${WORK})

set(language_option)
if(NOT LANGUAGE STREQUAL "en")
  set(language_option --lang ${LANGUAGE})
endif()
execute_process(COMMAND ${PROGRAM} --headless --script ${SCRIPT} --trace ${WORK}/trace.jsonl
                        --trace-overflow --shots ${WORK}/shots ${language_option}
  WORKING_DIRECTORY ${WORK}/game RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 300)
set(wanted_exit 0)
foreach(line ${lines})
  if(line MATCHES "^#exit ([0-9]+)")
    set(wanted_exit ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT status EQUAL wanted_exit)
  message(FATAL_ERROR "${LANGUAGE}: exit status ${status}, expected ${wanted_exit}\n${out}\n${err}")
endif()
read_lines(${WORK}/trace.jsonl trace)
if(NOT LANGUAGE STREQUAL "en")
  # The language's catalog was found and taken: the tour is not English by mistake.
  list(PREPEND lines "#expect language \"lang\":\"${LANGUAGE}\"")
endif()
expect_lines_in_order("${lines}" "${trace}" ${WORK}/trace.jsonl "${LANGUAGE}: the tour reached ")

# Every text that did not fit, once each, in its letters. The overflow lines are read as JSON,
# so the signs that would split or group list elements are written as JSON escapes (an overflow
# line has no arrays); the report is lines of text, since a list would split a text at its
# semicolons.
set(report "")
set(overflows 0)
file(READ ${WORK}/trace.jsonl content)
string(REPLACE ";" "\\u003b" content "${content}")
string(REPLACE "[" "\\u005b" content "${content}")
string(REPLACE "]" "\\u005d" content "${content}")
string(REPLACE "\n" ";" entries "${content}")
foreach(entry IN LISTS entries)
  if(entry MATCHES "\"ev\":\"overflow\"")
    string(JSON place GET "${entry}" place)
    string(JSON text GET "${entry}" text)
    string(JSON width GET "${entry}" width)
    string(JSON room GET "${entry}" room)
    # The symbols below code 32 (the arrow keys, the key caps) by their codes.
    foreach(code RANGE 1 31)
      string(ASCII ${code} symbol)
      string(REPLACE "${symbol}" "\\${code}" text "${text}")
    endforeach()
    set(unit pixels)
    if(place STREQUAL "length")
      set(unit characters)
    endif()
    set(item "  ${LANGUAGE}: \"${text}\" is ${width} ${unit}, ${place} room ${room}\n")
    string(FIND "${report}" "${item}" seen)
    if(seen EQUAL -1)
      string(APPEND report "${item}")
      math(EXPR overflows "${overflows} + 1")
    endif()
  endif()
endforeach()
if(overflows GREATER 0)
  message(FATAL_ERROR "${overflows} texts do not fit in ${LANGUAGE} (display ${DISPLAY}):\n"
                      "${report}trace: ${WORK}/trace.jsonl, screenshots: ${WORK}/shots")
endif()
