# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one fuzzer for a bounded time on a scratch copy of its checked-in corpus (the fuzzer adds
# the inputs it finds to the copy, never to the sources).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
file(GLOB seeds ${CORPUS}/*)
file(COPY ${seeds} DESTINATION ${WORK}/corpus)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QUORBIX_FUZZ_DRIVE=${WORK}/drive
          ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=2048
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  RESULT_VARIABLE result)
# The scratch drive of the file-reading targets goes with the run.
file(REMOVE_RECURSE ${WORK}/drive)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); see ${WORK}/artifacts")
endif()
