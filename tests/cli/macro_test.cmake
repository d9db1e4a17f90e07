# Runs corvane-cli's run verb as a user would: macro texts over catalog files,
# the catalog written after a run, files outside the catalog and exit codes.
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

function(expect_file path content)
    file(READ "${path}" actual)
    if(NOT actual STREQUAL content)
        message(FATAL_ERROR "${path} holds '${actual}', expected '${content}'")
    endif()
endfunction()

set(ROOT "<Группа...>")
run(0 new "${WORK}/plain.crvn")
file(SHA256 "${WORK}/plain.crvn" plain_hash)

# A run writes an element below the root; OUT holds it, FILE stays as it was.
run(0 run "${WORK}/plain.crvn" --macro "(MY:Письмо Привет)(IN:X 1)" --out "${WORK}/out.crvn")
expect_contains("${OUT}" "Нормальное завершение процесса...")
file(SHA256 "${WORK}/plain.crvn" hash_after)
if(NOT hash_after STREQUAL plain_hash)
    message(FATAL_ERROR "run changed its input catalog")
endif()
run(0 dump "${WORK}/out.crvn")
expect_contains("${OUT}" "\"name\": \"ПИСЬМО\"")
expect_contains("${OUT}" "\"payload_text\": \"Привет\"")
string(FIND "${OUT}" "\"kind\": \"V\"" variable_written)
if(NOT variable_written EQUAL -1)
    message(FATAL_ERROR "a variable was written into the catalog file:\n${OUT}")
endif()

# A construction error: exit 4, and OUT keeps what was committed before it.
run(4 run "${WORK}/plain.crvn" --macro "(MY:A один)(MY:B [IN:НЕТ])" --out "${WORK}/error.crvn")
expect_contains("${OUT}" "Ошибка в конструкции")
expect_contains("${OUT}" "IN:НЕТ")
run(0 dump "${WORK}/error.crvn")
expect_contains("${OUT}" "\"payload_text\": \"один\"")

# --select picks the element MY stands for; without a macro its own text runs.
run(0 run "${WORK}/out.crvn" --select "UP:${ROOT}:письмо" --macro "(MY:Внук {(MY:Правнук да)})"
    --out "${WORK}/selected.crvn")
run(0 run "${WORK}/selected.crvn" --select "UP:${ROOT}:Письмо:Внук" --out "${WORK}/own.crvn")
run(0 dump "${WORK}/own.crvn")
expect_contains("${OUT}" "\"name\": \"ПРАВНУК\"")
expect_contains("${OUT}" "\"level\": 3")
run(5 run "${WORK}/out.crvn" --select "UP:${ROOT}:Нет такого")
run(5 run "${WORK}/out.crvn" --select "IN:X")

# Files outside the catalog: a new file is written, an existing one only with
# --allow-files.
run(0 run "${WORK}/plain.crvn" --macro "(EX:${WORK}/Новый.txt текст)")
expect_file("${WORK}/Новый.txt" "текст")
file(WRITE "${WORK}/existing.txt" "old")
run(4 run "${WORK}/plain.crvn" --macro "(EX:${WORK}/existing.txt new)")
expect_contains("${OUT}" "Запись файла не разрешена")
expect_file("${WORK}/existing.txt" "old")
run(0 run "${WORK}/plain.crvn" --macro "(EX:${WORK}/existing.txt new)" --allow-files)
expect_file("${WORK}/existing.txt" "new")
run(4 run "${WORK}/plain.crvn" --macro "(ON:RUN ${WORK}/existing.txt)")

# The macro from a file.
file(WRITE "${WORK}/macro.txt" "(EX:${WORK}/from-file.txt из файла)")
run(0 run "${WORK}/plain.crvn" --macro-file "${WORK}/macro.txt")
expect_file("${WORK}/from-file.txt" "из файла")
run(2 run "${WORK}/plain.crvn" --macro-file "${WORK}/missing.txt")

# Catalog files and codes as for every verb; usage errors.
run(2 run "${WORK}/missing.crvn" --macro "(MY:A x)")
run(0 new "${WORK}/secret.crvn" --code "Секрет")
run(3 run "${WORK}/secret.crvn" --macro "(MY:A x)")
run(0 run "${WORK}/secret.crvn" --code "Секрет" --macro "(MY:A x)" --out "${WORK}/secret-out.crvn")
run(3 dump "${WORK}/secret-out.crvn")
run(0 dump "${WORK}/secret-out.crvn" --code "Секрет")
run(1 run)
run(1 run "${WORK}/plain.crvn" --macro "x" --macro-file "${WORK}/macro.txt")
