# SPDX-License-Identifier: GPL-3.0-or-later
# The steps the headless runners share (run_scenario.cmake, tests/i18n/run_tour.cmake): a
# scratch copy of the game directory, the problem sets of a script's own, and the trace lines
# a script expects in order.

# A fresh WORK/game (the game directory without the program, with the "demo" marker) and
# WORK/shots.
function(copy_game_directory game work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/game ${work}/shots)
  file(GLOB parts LIST_DIRECTORIES true ${game}/*)
  foreach(part ${parts})
    get_filename_component(leaf ${part} NAME)
    if(NOT leaf STREQUAL "quorbix")
      file(COPY ${part} DESTINATION ${work}/game)
    endif()
  endforeach()
  file(WRITE ${work}/game/demo "")
endfunction()

# The lines of a file as a list. Brackets would group CMake list elements: they become < and >,
# on both sides of a comparison.
function(read_lines path out)
  file(READ ${path} content)
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "<" content "${content}")
  string(REPLACE "]" ">" content "${content}")
  string(REPLACE "\n" ";" content "${content}")
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

# "#problems SET SOURCE" lines: data/SET.dat compiled by problemc from PROBLEMS/SOURCE.
function(compile_problem_sets lines problemc problems work)
  foreach(line ${lines})
    if(line MATCHES "^#problems ([A-Za-z0-9]+) ([^ ]+)$")
      file(MAKE_DIRECTORY ${work}/problems)
      file(READ ${problems}/${CMAKE_MATCH_2} source)
      file(WRITE ${work}/problems/${CMAKE_MATCH_1}.txt "${source}")
      execute_process(COMMAND ${problemc} --out ${work}/game/data ${work}/problems/${CMAKE_MATCH_1}.txt
                      RESULT_VARIABLE compiled OUTPUT_VARIABLE out ERROR_VARIABLE err)
      if(NOT compiled EQUAL 0)
        message(FATAL_ERROR "problemc failed on ${CMAKE_MATCH_2}\n${out}\n${err}")
      endif()
    endif()
  endforeach()
endfunction()

# "#expect EV TEXT" lines: each a trace line of event EV containing TEXT, after the previous
# match; `what` goes in front of the failure.
function(expect_lines_in_order lines trace trace_path what)
  set(position 0)
  list(LENGTH trace count)
  foreach(line ${lines})
    if(line MATCHES "^#expect ([a-z-]+) (.*)$")
      set(ev "\"ev\":\"${CMAKE_MATCH_1}\"")
      set(text "${CMAKE_MATCH_2}")
      set(found -1)
      while(position LESS count)
        list(GET trace ${position} entry)
        math(EXPR position "${position} + 1")
        string(FIND "${entry}" "${ev}" at_ev)
        string(FIND "${entry}" "${text}" at_text)
        if(NOT at_ev EQUAL -1 AND NOT at_text EQUAL -1)
          set(found ${position})
          break()
        endif()
      endwhile()
      if(found EQUAL -1)
        message(FATAL_ERROR "${what}no ${CMAKE_MATCH_1} line with ${text} (in order); trace: ${trace_path}")
      endif()
    endif()
  endforeach()
endfunction()
