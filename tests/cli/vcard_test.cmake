# Runs the vCard and duplicate verbs of corvane-cli as a user would:
# import-vcard, export-vcard, duplicates, and --match on import-csv, with
# their summaries, refusals and exit codes.
# Called by ctest with -DCLI=<corvane-cli> -DWORK=<scratch folder> -DDATA=<tests/data>.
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

function(expect_missing text what)
    string(FIND "${text}" "${what}" position)
    if(NOT position EQUAL -1)
        message(FATAL_ERROR "did not expect '${what}' in:\n${text}")
    endif()
endfunction()

# Three versions into one catalog; the second import of a file with --match
# adds nothing.
run(0 new "${WORK}/empty.crvn")
run(0 import-vcard "${WORK}/empty.crvn" "${DATA}/vcard/contacts_30.vcf" "${WORK}/a.crvn")
expect_contains("${OUT}" "2 cards imported into \"<Группа...>\": Добавлено: 2")
run(0 import-vcard "${WORK}/a.crvn" "${DATA}/vcard/contacts_40.vcf" "${WORK}/b.crvn" --group "UP:<Группа...>")
run(0 import-vcard "${WORK}/b.crvn" "${DATA}/vcard/contacts_21.vcf" "${WORK}/c.crvn")
run(0 import-vcard "${WORK}/c.crvn" "${DATA}/vcard/contacts_30.vcf" "${WORK}/d.crvn" --match phone)
expect_contains("${OUT}" "Добавлено: 0, обновлено: 0, без изменений: 2")
run(0 dump "${WORK}/d.crvn")
expect_contains("${OUT}" "\"name\": \"Сидоров Иван \"")
expect_contains("${OUT}" "\"name\": \"ООО Ромашка\"")

# Export in both versions; the export imports again as the same four cards.
run(0 export-vcard "${WORK}/d.crvn" "${WORK}/all.vcf")
expect_contains("${OUT}" "4 cards exported")
file(READ "${WORK}/all.vcf" cards)
expect_contains("${cards}" "VERSION:4.0")
file(READ "${WORK}/all.vcf" hex HEX)
expect_contains("${hex}" "56455253494f4e3a342e300d0a") # VERSION:4.0 CR LF
expect_contains("${cards}" "BDAY:19800315")
run(0 export-vcard "${WORK}/d.crvn" "${WORK}/three.vcf" --version 3.0 --branch "UP:<Группа...>:ООО Ромашка")
expect_contains("${OUT}" "1 cards exported")
file(READ "${WORK}/three.vcf" three)
expect_contains("${three}" "VERSION:3.0")
file(READ "${WORK}/three.vcf" three_hex HEX)
expect_contains("${three_hex}" "0d0a4e3a3b3b3b3b0d0a") # 3.0 wants N even when empty
run(0 import-vcard "${WORK}/d.crvn" "${WORK}/all.vcf" "${WORK}/e.crvn" --match code)
expect_contains("${OUT}" "Добавлено: 0, обновлено: 0, без изменений: 4")

# Duplicates: a second import without --match doubles every client.
run(0 import-vcard "${WORK}/d.crvn" "${DATA}/vcard/contacts_21.vcf" "${WORK}/twice.crvn")
run(0 duplicates "${WORK}/twice.crvn" --json)
expect_contains("${OUT}" "\"reason\": \"Телефон: 79031234567")
expect_contains("${OUT}" "Телефон: 8127654321")
expect_contains("${OUT}" "ФИО: сидоров иван\"")
expect_contains("${OUT}" "\"UP:<Группа...>:Сидоров Иван \"")
run(0 duplicates "${WORK}/twice.crvn")
expect_contains("${OUT}" "1 groups of duplicates")
run(0 duplicates "${WORK}/d.crvn" --json)
expect_missing("${OUT}" "reason")

# --match on a table: the second run updates the changed row only.
file(WRITE "${WORK}/t.csv" "Фамилия;Имя;Электронная почта\r\nОрлов;Олег;oleg@mail.ru\r\n")
file(WRITE "${WORK}/t2.csv" "Фамилия;Имя;Электронная почта;Должность\r\nОрлов;Олег;OLEG@mail.ru;Директор\r\n")
run(0 import-csv "${WORK}/empty.crvn" "${WORK}/t.csv" "${WORK}/t.crvn" --match email)
expect_contains("${OUT}" "Добавлено: 1")
run(0 import-csv "${WORK}/t.crvn" "${WORK}/t2.csv" "${WORK}/t2.crvn" --match email)
expect_contains("${OUT}" "Добавлено: 0, обновлено: 1, без изменений: 0")

# Refusals: an invalid card imports nothing and writes nothing.
file(WRITE "${WORK}/bad.vcf" "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nbroken line\r\nEND:VCARD\r\n")
run(2 import-vcard "${WORK}/empty.crvn" "${WORK}/bad.vcf" "${WORK}/never.crvn")
expect_contains("${ERR}" "строка 5")
if(EXISTS "${WORK}/never.crvn")
    message(FATAL_ERROR "a refused vCard file wrote the catalog")
endif()
run(2 import-vcard "${WORK}/empty.crvn" "${WORK}/missing.vcf" "${WORK}/never.crvn")
run(1 import-vcard "${WORK}/empty.crvn" "${DATA}/vcard/contacts_30.vcf" "${WORK}/never.crvn" --match name)
run(1 import-csv "${WORK}/empty.crvn" "${WORK}/t.csv" "${WORK}/never.crvn" --match name)
run(1 export-vcard "${WORK}/d.crvn" "${WORK}/x.vcf" --version 2.1)
run(5 export-vcard "${WORK}/d.crvn" "${WORK}/x.vcf" --branch "UP:Нет")
run(5 import-vcard "${WORK}/d.crvn" "${DATA}/vcard/contacts_30.vcf" "${WORK}/never.crvn" --group "UP:<Группа...>:ООО Ромашка")
run(5 duplicates "${WORK}/d.crvn" --branch "Нет")
run(3 duplicates "${WORK}/d.crvn" --code wrong)
run(1 duplicates)
