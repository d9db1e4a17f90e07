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

# The protected format. Keys are derived with the smallest limits here.
set(ENV{CORVANE_KDF_OPS} 1)
set(ENV{CORVANE_KDF_MEMORY_MB} 1)
run(0 new "${WORK}/safe.crvn" --code "Тайна-2026!" --protect)
file(READ "${WORK}/safe.crvn" head LIMIT 5 HEX)
if(NOT head STREQUAL "894352564e")
    message(FATAL_ERROR "new --protect did not write the protected format: ${head}")
endif()
run(0 dump "${WORK}/safe.crvn" --code "Тайна-2026!")
expect_contains("${OUT}" "\"name\": \"<Группа...>\"")
run(3 dump "${WORK}/safe.crvn" --code "ТайНа-2026")
run(3 dump "${WORK}/safe.crvn")
# Without a code of the user's there is nothing to protect with.
run(1 new "${WORK}/nocode.crvn" --protect)
if(EXISTS "${WORK}/nocode.crvn")
    message(FATAL_ERROR "new --protect without a code wrote a file")
endif()

# rekey keeps the format unless told otherwise.
run(0 rekey "${WORK}/safe.crvn" "${WORK}/safe2.crvn" --code "Тайна-2026!" --new-code "другой")
file(READ "${WORK}/safe2.crvn" head LIMIT 5 HEX)
if(NOT head STREQUAL "894352564e")
    message(FATAL_ERROR "rekey of a protected file wrote another format")
endif()
run(3 dump "${WORK}/safe2.crvn" --code "Тайна-2026!")
run(0 dump "${WORK}/safe2.crvn" --code "другой")
run(0 rekey "${WORK}/safe2.crvn" "${WORK}/back.crvn" --code "другой" --new-code "abc" --classic)
file(READ "${WORK}/back.crvn" head LIMIT 5 HEX)
if(head STREQUAL "894352564e")
    message(FATAL_ERROR "rekey --classic wrote the protected format")
endif()
run(0 dump "${WORK}/back.crvn" --code "abc")
run(0 rekey "${WORK}/secret.crvn" "${WORK}/up.crvn" --code "Секрет" --new-code "Секрет" --protect)
run(0 dump "${WORK}/up.crvn" --code "Секрет")
run(1 rekey "${WORK}/secret.crvn" "${WORK}/x.crvn" --code "Секрет" --new-code "abc" --protect --classic)

# A damaged protected file is told as damaged, not as a wrong code.
file(SIZE "${WORK}/safe.crvn" size)
math(EXPR cut "${size} - 5")
execute_process(COMMAND head -c ${cut} "${WORK}/safe.crvn" OUTPUT_FILE "${WORK}/cut.crvn")
run(2 dump "${WORK}/cut.crvn" --code "Тайна-2026!")
expect_contains("${ERR}" "Файл поврежден или изменен")
