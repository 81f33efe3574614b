# Runs the example host's screenshot mode on the sample message and checks that a picture that is
# not blank was saved and that the loaded page holds the message's subject and text.
file(REMOVE ${OUT})
execute_process(COMMAND ${HOST} --screenshot ${OUT} ${MESSAGE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors TIMEOUT 120)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the example host failed: ${rc}\n${errors}")
endif()
if(NOT EXISTS ${OUT})
    message(FATAL_ERROR "no screenshot was saved:\n${errors}")
endif()
string(FIND "${text}" "Page text:" page)
string(FIND "${text}" "The analytical engine" subject)
string(FIND "${text}" "Dear Charles," body)
if(page EQUAL -1 OR subject EQUAL -1 OR body EQUAL -1 OR subject GREATER body)
    message(FATAL_ERROR "the page does not show the sample message:\n${text}")
endif()
execute_process(COMMAND ${CHECKER} ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE verdict
    ERROR_VARIABLE reason)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${reason}")
endif()
message(STATUS "${verdict}")
