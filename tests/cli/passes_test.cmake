# corvane-cli pass and attributes: a pass by its registration code, the
# access logged into a copy, and the attribute search. Called by ctest with
# -DCLI=<corvane-cli> -DWORK=<scratch folder> -DDATA=<tests/data>.
# control/passes.crvn (default code) holds "Фирма" with the client "Анна"
# (pass 4711 with a JPEG photo, attribute Цвет/Красный) and the group
# "Склад" with the client "Борис" (blocked pass 500, attributes ЦВЕТ/красный
# and Размер/Большой), whose alias also stands under "Фирма".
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

set(catalog "${WORK}/passes.crvn")
file(COPY "${DATA}/control/passes.crvn" DESTINATION "${WORK}")
file(SHA256 "${catalog}" before)

# A pass by its code, with its owner's address and blocking as a boolean.
run(0 pass "${catalog}" 4711 --json)
string(JSON title GET "${OUT}" title)
string(JSON owner GET "${OUT}" owner)
string(JSON identification GET "${OUT}" identification)
string(JSON blocked GET "${OUT}" blocked)
string(JSON type TYPE "${OUT}" blocked)
expect_equal("${title}|${owner}|${identification}|${blocked}|${type}"
             "Пропуск Анны|UP:Фирма:Анна|Иванова Анна Петровна|OFF|BOOLEAN" "pass 4711")
run(0 pass "${catalog}" 500 --json)
string(JSON owner GET "${OUT}" owner)
string(JSON blocked GET "${OUT}" blocked)
expect_equal("${owner}|${blocked}" "UP:Фирма:Склад:Борис|ON" "blocked pass 500")

# Unknown code, a code that is no number, a missing file.
run(5 pass "${catalog}" 4712)
run(1 pass "${catalog}" 12ab)
run(1 pass "${catalog}" 99999999999)
run(2 pass "${WORK}/missing.crvn" 4711)

# --log writes the access into a copy; a second read of the copy shows it
# and still finds the photo's pass.
run(0 pass "${catalog}" 4711 --log "${WORK}/logged.crvn")
run(0 pass "${WORK}/logged.crvn" 4711 --log "${WORK}/logged2.crvn" --json)
string(JSON changed GET "${OUT}" changed)
expect_equal("${changed}" "05.03.2012 14:07:09" "a logged access is no change of the card")
string(JSON journal GET "${OUT}" journal)
string(REGEX MATCHALL "\r\n[0-9.]+ [0-9:]+ доступ " accesses "${journal}")
list(LENGTH accesses count)
expect_equal("${count}" "2" "access lines after two logged accesses")

# The attribute search: case ignored, most matches win, aliases never marked.
run(0 attributes "${catalog}" --find "цвет=КРАСНЫЙ" --find "Размер=Большой" --json)
string(JSON best GET "${OUT}" best)
string(JSON count LENGTH "${OUT}" marked)
string(JSON first GET "${OUT}" marked 0)
expect_equal("${best}|${count}|${first}" "2|1|UP:Фирма:Склад:Борис" "two ticks")
run(0 attributes "${catalog}" --find "Цвет=Красный" --json)
string(JSON best GET "${OUT}" best)
string(JSON count LENGTH "${OUT}" marked)
expect_equal("${best}|${count}" "1|2" "one tick marks both clients, the alias not")
run(0 attributes "${catalog}" --find "Вкус=Сладкий" --json)
string(JSON best GET "${OUT}" best)
string(JSON count LENGTH "${OUT}" marked)
expect_equal("${best}|${count}" "0|0" "a tick nothing carries")
run(1 attributes "${catalog}" --find "безравенства")
run(1 attributes "${catalog}")

# Without --log nothing touches the file.
file(SHA256 "${catalog}" after)
expect_equal("${after}" "${before}" "catalog unchanged")
