# Runs the report verb of corvane-cli as a user would: a template catalog's
# reports and block diagram, the files beside the page, refusals.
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

# Pages are windows-1251: the checks look at their ASCII markup only.
function(read_page path variable)
    file(READ "${path}" content)
    set(${variable} "${content}" PARENT_SCOPE)
endfunction()

# A catalog of our own: a group with a client below it.
run(0 new "${WORK}/c.crvn")
file(WRITE "${WORK}/people.csv" "Last Name,First Name\r\nIvanov,Ivan\r\nPetrov,<b>Petr</b>\r\n")
run(0 import-csv "${WORK}/c.crvn" "${WORK}/people.csv" "${WORK}/people.crvn")

# The first root alone, its branch, with attachments; the page lies at OUT.
run(0 report "${WORK}/people.crvn" "${WORK}/one.htm")
expect_contains("${OUT}" "report written to")
read_page("${WORK}/one.htm" page)
expect_contains("${page}" "<HTML><HEAD><TITLE> one_htm </TITLE></HEAD>")
expect_contains("${page}" "</BODY>")
expect_contains("${page}" "</HTML>")
run(0 report "${WORK}/people.crvn" "${WORK}/branch.htm" --branch --attachments)
read_page("${WORK}/branch.htm" page)
expect_contains("${page}" "<hr><h2> 1.  Ivanov Ivan  </h2>")
expect_contains("${page}" "<hr><h2> 2.  Petrov &lt;b&gt;Petr&lt;/b&gt;  </h2>")

# One element by its path.
run(0 report "${WORK}/people.crvn" "${WORK}/ivanov.htm" --element "<Группа...>/Ivanov Ivan ")
read_page("${WORK}/ivanov.htm" page)
expect_contains("${page}" "<hr><h2> Ivanov Ivan  </h2><hr> ")

# The diagram with its pictures beside the page.
run(0 report "${WORK}/people.crvn" "${WORK}/diagram.htm" --diagram --name "Scheme")
read_page("${WORK}/diagram.htm" page)
expect_contains("${page}" "<h2> Scheme</h2><hr> ")
expect_contains("${page}" "<td width=50 height=10 background=hr.jpg> </td><td colspan=1>")
foreach(picture hd.jpg hr.jpg hrd.jpg nu.jpg)
    if(NOT EXISTS "${WORK}/${picture}")
        message(FATAL_ERROR "${picture} was not copied beside the diagram")
    endif()
endforeach()

# A template catalog with every kind of attachment it holds.
file(GLOB templates "${TEMPLATES}/sb_*.crvn")
list(GET templates 0 template)
run(0 report "${template}" "${WORK}/template.htm" --branch --attachments)
read_page("${WORK}/template.htm" page)
expect_contains("${page}" "</HTML>")

# Refusals: no such element, a page that cannot be written, a wrong code.
run(5 report "${WORK}/people.crvn" "${WORK}/none.htm" --element "nowhere")
file(MAKE_DIRECTORY "${WORK}/taken.htm")
run(2 report "${WORK}/people.crvn" "${WORK}/taken.htm")
run(3 report "${WORK}/people.crvn" "${WORK}/wrong.htm" --code "не тот")
run(1 report "${WORK}/people.crvn")
if(EXISTS "${WORK}/none.htm" OR EXISTS "${WORK}/wrong.htm")
    message(FATAL_ERROR "a refused report left a page behind")
endif()
