# corvane-cli works and parameters: the control view and the parameter list
# as data. Called by ctest with -DCLI=<corvane-cli> -DWORK=<scratch folder>
# -DDATA=<tests/data>. control/works.crvn (default code) holds "Фирма" with
# the client "Анна" and the group "Склад/Север": three works (two active,
# one of them controlled) and three parameters, two out of range.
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

function(expect_equal actual expected what)
    if(NOT "${actual}" STREQUAL "${expected}")
        message(FATAL_ERROR "${what}: '${actual}', expected '${expected}'")
    endif()
endfunction()

function(expect_contains text what)
    string(FIND "${text}" "${what}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "expected to find '${what}' in:\n${text}")
    endif()
endfunction()

set(catalog "${WORK}/works.crvn")
file(COPY "${DATA}/control/works.crvn" DESTINATION "${WORK}")
file(SHA256 "${catalog}" before)

# The works view: active works only, in table order, with their owner's address.
run(0 works "${catalog}" --json)
string(JSON count LENGTH "${OUT}")
expect_equal("${count}" "2" "active works")
string(JSON title GET "${OUT}" 0 title)
string(JSON owner GET "${OUT}" 0 owner)
string(JSON start GET "${OUT}" 0 start)
string(JSON end GET "${OUT}" 0 end)
string(JSON controlled GET "${OUT}" 0 controlled)
expect_equal("${title}|${owner}|${start}|${end}|${controlled}" "Ремонт|UP:Фирма:Анна|01.04.2012|30.04.2012|ON"
             "first work")
string(JSON title GET "${OUT}" 1 title)
string(JSON owner GET "${OUT}" 1 owner)
string(JSON end GET "${OUT}" 1 end)
string(JSON controlled GET "${OUT}" 1 controlled)
string(JSON type TYPE "${OUT}" 1 controlled)
expect_equal("${title}|${owner}|${end}|${controlled}|${type}" "Инвентаризация|UP:Фирма:Склад:Север||OFF|BOOLEAN"
             "second work")
run(0 works "${catalog}")
expect_contains("${OUT}" "Инвентаризация  UP:Фирма:Склад:Север")

# Parameters in table order, the range decided with a comma or a point.
run(0 parameters "${catalog}" --json)
string(JSON count LENGTH "${OUT}")
expect_equal("${count}" "3" "parameters")
foreach(row 0 1 2)
    string(JSON title GET "${OUT}" ${row} title)
    string(JSON value GET "${OUT}" ${row} value)
    string(JSON lower GET "${OUT}" ${row} lower)
    string(JSON upper GET "${OUT}" ${row} upper)
    string(JSON out GET "${OUT}" ${row} out_of_range)
    list(APPEND seen "${title}|${value}|${lower}|${upper}|${out}")
endforeach()
expect_equal("${seen}" "Давление|25|10|20|ON;Температура|9.5|10||ON;Влажность|15|10,5|20|OFF" "parameters")
run(0 parameters "${catalog}")
expect_contains("${OUT}" "Вне пределов")

# Read-only: the file is as it was.
file(SHA256 "${catalog}" after)
expect_equal("${after}" "${before}" "the catalog file")

# An empty catalog gives empty arrays.
run(0 new "${WORK}/empty.crvn")
run(0 works "${WORK}/empty.crvn" --json)
string(STRIP "${OUT}" OUT)
expect_equal("${OUT}" "[\n]" "works of an empty catalog")

# Exit codes.
run(3 works "${catalog}" --code wrong)
run(2 parameters "${WORK}/missing.crvn")
run(1 works)
run(1 parameters "${catalog}" --bogus)
