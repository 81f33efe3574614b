# Runs the example host's screenshot mode on a multipart/related message: the page must show the
# message's text and its inline picture, a block of one colour that only the embedded part has.
# The user prefers HTML, as a reader of such mail would; the settings live in a private folder.
file(REMOVE ${OUT})
get_filename_component(work ${OUT} DIRECTORY)
set(config ${work}/related-config)
file(REMOVE_RECURSE ${config})
file(WRITE ${config}/mailviewerrc "[Reader]\nhtmlMail=true\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${config}
        ${HOST} --screenshot ${OUT} ${MESSAGE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors TIMEOUT 120)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the example host failed: ${rc}\n${errors}")
endif()
string(FIND "${text}" "the card as it came from the loom" body)
if(body EQUAL -1 OR NOT EXISTS ${OUT})
    message(FATAL_ERROR "the page does not show the message:\n${text}\n${errors}")
endif()
# The picture is 160 by 100 pixels; most of it must be on the screenshot.
execute_process(COMMAND ${CHECKER} ${OUT} --colour c81e96 12000 RESULT_VARIABLE rc
    OUTPUT_VARIABLE verdict ERROR_VARIABLE reason)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the inline picture is not shown: ${reason}")
endif()
message(STATUS "${verdict}")
