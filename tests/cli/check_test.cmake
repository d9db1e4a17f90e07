# corvane-cli check: reads a whole catalog and prints what it holds.
# Called by ctest with -DCLI, -DWORK, -DDATA and -DTEMPLATE_TOOL.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run expected_status)
    execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL expected_status)
        message(FATAL_ERROR "corvane-cli ${ARGN}: exit ${status}, expected ${expected_status}\n${out}\n${err}")
    endif()
    set(OUT "${out}" PARENT_SCOPE)
    set(ERR "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "expected '${pattern}' in:\n${text}")
    endif()
    set(MATCHED "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Seven nodes (the alias node counts: it is a node of the tree), the two
# notes, the external link and the inclusion record of the third client.
execute_process(COMMAND ${TEMPLATE_TOOL} "${DATA}/cli/check_sample.txt" "${WORK}/sample.crvn" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "corvane-template could not build the sample catalog")
endif()
run(0 check "${WORK}/sample.crvn")
expect_match("${OUT}" "^элементов 7, приложений 4, байт потока ([0-9]+), формат классический\n$")
set(stream_bytes "${MATCHED}")
run(0 check "${WORK}/sample.crvn" --json)
expect_match("${OUT}" "^{\"attachments\":4,\"elements\":7,\"format\":\"classic\",\"stream_bytes\":${stream_bytes}}\n$")

# Another code changes every byte of the file but not the stream.
run(0 rekey "${WORK}/sample.crvn" "${WORK}/secret.crvn" --code CRVN --new-code "Секрет")
run(3 check "${WORK}/secret.crvn")
expect_match("${ERR}" "wrong access code")
run(0 check "${WORK}/secret.crvn" --code "Секрет" --json)
expect_match("${OUT}" "\"stream_bytes\":${stream_bytes}}")

# The protected format reads the same stream and says so.
run(0 rekey "${WORK}/sample.crvn" "${WORK}/protected.crvn" --code CRVN --new-code "Тайна-2026!" --protect)
run(0 check "${WORK}/protected.crvn" --code "Тайна-2026!")
expect_match("${OUT}" "байт потока ${stream_bytes}, формат надёжная защита\n$")
run(3 check "${WORK}/protected.crvn" --code "Тайна")

# A new catalog: its root group alone.
run(0 new "${WORK}/empty.crvn")
run(0 check "${WORK}/empty.crvn")
expect_match("${OUT}" "^элементов 1, приложений 0, байт потока [0-9]+, формат классический\n$")

# Missing, too short and damaged files; nothing is printed on stdout then.
run(2 check "${WORK}/missing.crvn")
expect_match("${ERR}" "missing.crvn")
file(WRITE "${WORK}/short.crvn" "abc")
run(2 check "${WORK}/short.crvn")
expect_match("${ERR}" "short.crvn")
if(NOT OUT STREQUAL "")
    message(FATAL_ERROR "check of a damaged file printed: ${OUT}")
endif()

# Usage errors.
run(1 check)
run(1 check "${WORK}/sample.crvn" "${WORK}/empty.crvn")
run(1 check "${WORK}/sample.crvn" --code)
run(1 check "${WORK}/sample.crvn" --verbose)
