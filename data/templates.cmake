# The sixteen template catalogs, generated from their readable descriptions
# in templates/ into the build tree's data/base (where a build tree looks for
# its data), and installed with the rest of the data.
set(CORVANE_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/data/base)
set(CORVANE_TEMPLATE_FILES)
foreach(number RANGE 1 16)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/templates/sb_${number}.txt)
    set(output ${CORVANE_TEMPLATE_DIR}/sb_${number}.crvn)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVANE_TEMPLATE_DIR}
        COMMAND corvane-template ${source} ${output}
        DEPENDS ${source} corvane-template
        COMMENT "Template catalog sb_${number}.crvn"
        VERBATIM)
    list(APPEND CORVANE_TEMPLATE_FILES ${output})
endforeach()
add_custom_target(templates ALL DEPENDS ${CORVANE_TEMPLATE_FILES})
install(FILES ${CORVANE_TEMPLATE_FILES} DESTINATION share/corvane/data/base)
