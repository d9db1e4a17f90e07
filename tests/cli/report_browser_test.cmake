# Reports as a browser shows them: a report with attachments and a block
# diagram rendered by headless Chromium, to the DOM and to a picture. Every
# client name appears as text (a hostile name too, never as an element) and
# the diagram's boxes follow the tree order. Skipped, with a message, when
# no Chromium is installed (Debian's package "chromium").
# Called by ctest with -DCLI=<corvane-cli> -DWORK=<scratch folder>.
find_program(BROWSER NAMES chromium chromium-browser google-chrome)
if(NOT BROWSER)
    message(STATUS "SKIPPED: no Chromium installed; the pages are not rendered (apt-get install chromium)")
    return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
    execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "corvane-cli ${ARGN}: exit ${status}\n${out}\n${err}")
    endif()
endfunction()

function(render page variable)
    execute_process(COMMAND ${BROWSER} --headless --no-sandbox --disable-gpu --allow-file-access-from-files
                            --dump-dom "file://${page}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE dom ERROR_QUIET TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Chromium could not render ${page}")
    endif()
    execute_process(COMMAND ${BROWSER} --headless --no-sandbox --disable-gpu --screenshot=${page}.png
                            --window-size=1024,2048 "file://${page}" ERROR_QUIET OUTPUT_QUIET TIMEOUT 120)
    if(NOT EXISTS "${page}.png")
        message(FATAL_ERROR "Chromium made no picture of ${page}")
    endif()
    set(${variable} "${dom}" PARENT_SCOPE)
endfunction()

function(expect_contains text what)
    string(FIND "${text}" "${what}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "expected to find '${what}' in:\n${text}")
    endif()
endfunction()

run(new "${WORK}/c.crvn")
file(WRITE "${WORK}/people.csv"
    "Last Name,First Name,Mobile Phone\r\nIvanov,Ivan,+7 900\r\nAlpha,<img src=x onerror=alert(1)>,+7 901\r\n")
run(import-csv "${WORK}/c.crvn" "${WORK}/people.csv" "${WORK}/people.crvn")

run(report "${WORK}/people.crvn" "${WORK}/branch.htm" --branch --attachments)
render("${WORK}/branch.htm" dom)
expect_contains("${dom}" "Ivanov Ivan")
expect_contains("${dom}" "+7 900")
# The serialised DOM writes text "<" as "&lt;": the name stayed text.
expect_contains("${dom}" "Alpha &lt;img src=x onerror=alert(1)&gt;")
string(FIND "${dom}" "<img src=\"x\"" element)
if(NOT element EQUAL -1)
    message(FATAL_ERROR "the hostile name became an element:\n${dom}")
endif()

# A template with its attachments: every picture points into the page's
# folder, which holds a file for each.
file(GLOB templates "${TEMPLATES}/sb_*.crvn")
list(GET templates 0 template)
run(report "${template}" "${WORK}/template.htm" --branch --attachments)
render("${WORK}/template.htm" dom)
string(REGEX MATCHALL "<img src=\"[^\"]*\"" pictures "${dom}")
list(REMOVE_DUPLICATES pictures)
list(LENGTH pictures shown)
foreach(picture ${pictures})
    if(NOT picture MATCHES "^<img src=\"template_htm_files/")
        message(FATAL_ERROR "a picture outside the report's folder: ${picture}")
    endif()
endforeach()
file(GLOB written "${WORK}/template_htm_files/*")
list(LENGTH written files)
if(files LESS shown)
    message(FATAL_ERROR "${shown} pictures shown, ${files} files written")
endif()

# The diagram: the boxes in tree order, its four pictures beside it.
run(report "${WORK}/people.crvn" "${WORK}/diagram.htm" --diagram --name Scheme)
render("${WORK}/diagram.htm" dom)
string(FIND "${dom}" "Ivanov Ivan" first)
string(FIND "${dom}" "Alpha &lt;img" second)
if(first EQUAL -1 OR second EQUAL -1 OR NOT first LESS second)
    message(FATAL_ERROR "the diagram's boxes are not in tree order:\n${dom}")
endif()
foreach(picture hd.jpg hr.jpg hrd.jpg nu.jpg)
    if(NOT EXISTS "${WORK}/${picture}")
        message(FATAL_ERROR "${picture} is missing beside the diagram")
    endif()
endforeach()
