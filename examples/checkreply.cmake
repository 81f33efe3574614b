# Runs the example host's reply mode on MESSAGE and has Python's email package judge OUT.
execute_process(COMMAND ${HOST} --reply ${MESSAGE} ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "reply mode failed (${rc}): ${out} ${err}")
endif()
# The pages that read the original go before the profiles they own, not after the engine.
if(err MATCHES "WebEnginePage still not deleted")
    message(FATAL_ERROR "a page outlived its profile: ${err}")
endif()
execute_process(COMMAND python3 ${CHECKER} ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the written reply does not hold: ${out} ${err}")
endif()
