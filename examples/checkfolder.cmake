# Runs the example host's folder mode on the sample mbox and checks that the first message was
# shown and that the picture's list area holds painted rows.
file(REMOVE ${OUT})
execute_process(COMMAND ${HOST} --mbox ${MBOX} --screenshot ${OUT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors TIMEOUT 150)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the example host failed: ${rc}\n${text}\n${errors}")
endif()
string(REGEX MATCH "Imported ([0-9]+) messages" imported "${text}")
if(NOT CMAKE_MATCH_1 EQUAL 33)
    message(FATAL_ERROR "the sample was not imported whole:\n${text}")
endif()
string(REGEX MATCH "Message shown: ([^\n]+)" shown "${text}")
if(NOT shown)
    message(FATAL_ERROR "no message reached the viewer:\n${text}\n${errors}")
endif()
string(REGEX MATCH "List area: ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)" area "${text}")
if(NOT area OR NOT EXISTS ${OUT})
    message(FATAL_ERROR "no screenshot was saved:\n${text}\n${errors}")
endif()
execute_process(COMMAND ${CHECKER} ${OUT} ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}
        ${CMAKE_MATCH_4}
    RESULT_VARIABLE rc OUTPUT_VARIABLE verdict ERROR_VARIABLE reason)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${reason}")
endif()
message(STATUS "${verdict}")
