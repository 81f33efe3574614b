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
string(FIND "${text}" "Importing: 33 of 33 messages" progress)
if(progress EQUAL -1)
    message(FATAL_ERROR "the import reported no progress:\n${text}")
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
# The icons of the list without a desktop: the search line's magnifier at its left, the status
# filters at its right, the rows' state icons at the list's right edge. Each holds the shades of
# a theme's pictures; without them the places are a plain field, a bare bar and the dates' text.
set(list_x ${CMAKE_MATCH_1})
set(list_y ${CMAKE_MATCH_2})
set(list_width ${CMAKE_MATCH_3})
set(list_height ${CMAKE_MATCH_4})
math(EXPR half "${list_width} / 2")
math(EXPR right_half "${list_x} + ${half}")
math(EXPR strip "${list_x} + ${list_width} - 24")
foreach(place "search magnifier;${list_x};0;24;${list_y};40"
        "status filters;${right_half};0;${half};${list_y};40"
        "row state icons;${strip};${list_y};24;${list_height};350")
    list(GET place 0 what)
    list(SUBLIST place 1 5 region)
    execute_process(COMMAND ${CHECKER} ${OUT} --colours ${region}
        RESULT_VARIABLE rc OUTPUT_VARIABLE verdict ERROR_VARIABLE reason)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "no ${what} in the picture: ${reason}")
    endif()
    string(REGEX MATCH "[0-9]+ colours in the region" colours "${verdict}")
    message(STATUS "${what}: ${colours}")
endforeach()
