# Runs the table verbs of corvane-cli as a user would: export-csv and
# import-csv with their options, summaries and exit codes.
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

# A table with a header of another address book, imported into the root.
run(0 new "${WORK}/empty.crvn")
file(WRITE "${WORK}/contacts.csv"
    "First Name,Last Name,E-mail Address,Mobile Phone,Favourite\r\n"
    "Анна,Петрова,anna@example.ru,+7 900,синий\r\n"
    "\"Иван, мл.\",Иванов,ivan@example.ru,,\r\n")
run(0 import-csv "${WORK}/empty.crvn" "${WORK}/contacts.csv" "${WORK}/imported.crvn")
expect_contains("${OUT}" "2 clients imported into \"<Группа...>\"")
run(0 dump "${WORK}/imported.crvn")
expect_contains("${OUT}" "\"name\": \"Петрова Анна \"")
expect_contains("${OUT}" "\"name\": \"Иванов Иван, мл. \"")
expect_contains("${OUT}" "anna@example.ru")

# The export of the whole catalog, then re-imported without a map.
run(0 export-csv "${WORK}/imported.crvn" "${WORK}/out.csv")
expect_contains("${OUT}" "2 clients exported to")
file(READ "${WORK}/out.csv" table HEX)
# "Имя;" in windows-1251 and a CR LF after the header's last column.
string(SUBSTRING "${table}" 0 8 start)
if(NOT start STREQUAL "c8ecff3b")
    message(FATAL_ERROR "the table does not start with Имя; in windows-1251: ${start}")
endif()
run(0 import-csv "${WORK}/empty.crvn" "${WORK}/out.csv" "${WORK}/again.crvn")
expect_contains("${OUT}" "2 clients imported")
run(0 dump "${WORK}/again.crvn")
expect_contains("${OUT}" "\"name\": \"Иванов Иван, мл. \"")

# A mapping of our own, a group by its path, a branch by its path.
run(0 import-csv "${WORK}/imported.crvn" "${WORK}/contacts.csv" "${WORK}/mapped.crvn"
    --group "<Группа...>" --map "Favourite=Фамилия,1=2")
run(0 dump "${WORK}/mapped.crvn")
expect_contains("${OUT}" "\"name\": \"синий Анна \"")
run(0 export-csv "${WORK}/mapped.crvn" "${WORK}/branch.csv" --branch "<Группа...>/Петрова Анна ")
expect_contains("${OUT}" "1 clients exported")

# Refusals: a binary table writes nothing, unknown places and maps.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy "${WORK}/empty.crvn" "${WORK}/binary.csv")
run(2 import-csv "${WORK}/empty.crvn" "${WORK}/binary.csv" "${WORK}/never.crvn")
if(EXISTS "${WORK}/never.crvn")
    message(FATAL_ERROR "a refused table wrote the catalog")
endif()
file(WRITE "${WORK}/blank.csv" "")
run(2 import-csv "${WORK}/empty.crvn" "${WORK}/blank.csv" "${WORK}/never.crvn")
expect_contains("${ERR}" "в файле нет данных")
run(5 import-csv "${WORK}/empty.crvn" "${WORK}/contacts.csv" "${WORK}/never.crvn" --group "Нет/такой")
run(5 import-csv "${WORK}/imported.crvn" "${WORK}/contacts.csv" "${WORK}/never.crvn"
    --group "<Группа...>/Петрова Анна ")
run(1 import-csv "${WORK}/empty.crvn" "${WORK}/contacts.csv" "${WORK}/never.crvn" --map "Nothing=1")
run(5 export-csv "${WORK}/imported.crvn" "${WORK}/x.csv" --branch "Нет")
run(2 export-csv "${WORK}/missing.crvn" "${WORK}/x.csv")
run(3 export-csv "${WORK}/empty.crvn" "${WORK}/x.csv" --code "wrong")
run(1 export-csv "${WORK}/empty.crvn")
run(1 import-csv "${WORK}/empty.crvn" "${WORK}/contacts.csv")

# An element path may also be given as the macro language writes it.
run(0 export-csv "${WORK}/mapped.crvn" "${WORK}/branch-up.csv" --branch "UP:<группа...>:петрова анна ")
expect_contains("${OUT}" "1 clients exported")
