# Runs corvane-cli as a user would and checks exit codes and output.
# Called by ctest with -DCLI=<corvane-cli> -DWORK=<scratch folder>.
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

function(expect_contains text what)
    string(FIND "${text}" "${what}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "expected to find '${what}' in:\n${text}")
    endif()
endfunction()

# A new catalog with the default code dumps as one root group.
run(0 new "${WORK}/plain.crvn")
run(0 dump "${WORK}/plain.crvn")
expect_contains("${OUT}" "\"kind\": \"D\"")
expect_contains("${OUT}" "\"name\": \"<Группа...>\"")
expect_contains("${OUT}" "\"value\": \"30.12.1899\"")
expect_contains("${OUT}" "\"payload\": null")

# A code of the user's: the default code is refused, the right one reads.
run(0 new "${WORK}/secret.crvn" --code "Секрет")
run(3 dump "${WORK}/secret.crvn")
expect_contains("${ERR}" "wrong access code")
run(0 dump "${WORK}/secret.crvn" --code "Секрет")

# rekey reads with one code and writes with another.
run(0 rekey "${WORK}/secret.crvn" "${WORK}/rekeyed.crvn" --code "Секрет" --new-code "abc")
run(3 dump "${WORK}/rekeyed.crvn" --code "Секрет")
run(0 dump "${WORK}/rekeyed.crvn" --code "abc")
run(3 rekey "${WORK}/secret.crvn" "${WORK}/never.crvn" --code "wrong" --new-code "abc")
if(EXISTS "${WORK}/never.crvn")
    message(FATAL_ERROR "rekey with a wrong code wrote a file")
endif()

# Missing and too short files.
run(2 dump "${WORK}/missing.crvn")
expect_contains("${ERR}" "missing.crvn")
file(WRITE "${WORK}/short.crvn" "abc")
run(2 dump "${WORK}/short.crvn")

# Usage errors.
run(1)
run(1 frobnicate)
run(1 dump)
run(1 rekey "${WORK}/plain.crvn" "${WORK}/x.crvn" --code CRVN)
run(1 dump "${WORK}/plain.crvn" --bogus 1)
