# Runs the example host's screenshot mode on a DKIM-signed message with DKIM checking on and the
# signer's key in the key store (no DNS needed): the window must show the viewer's verdict, valid
# for the signed fixture and invalid for its forged copy, in a line of the verdict's colour.
file(REMOVE ${OUT})
get_filename_component(work ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WE)
set(config ${work}/${name}-config)
file(REMOVE_RECURSE ${config})
file(WRITE ${config}/mailviewerrc "[DKIM]\nEnabledDkim=true\nSaveKey=1\n")
file(READ ${KEY} key)
string(STRIP "${key}" key)
file(WRITE ${config}/dkimsettingsrc
    "[DKIM Key Record #0]\nSelector=s2048\nDomain=example.org\nKey=${key}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${config}
        ${HOST} --screenshot ${OUT} ${MESSAGE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE errors TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT})
    message(FATAL_ERROR "the example host failed: ${rc}\n${text}\n${errors}")
endif()
string(REGEX MATCH "DKIM: [^\n]*" verdict "${text}")
string(FIND "${verdict}" "${EXPECT}" found)
string(FIND "${verdict}" "${REFUSE}" refused)
if(found EQUAL -1 OR NOT refused EQUAL -1)
    message(FATAL_ERROR "the window shows \"${verdict}\", wanted \"${EXPECT}\":\n${text}")
endif()
# The verdict's line, in the colour the verdict gave it, is on the picture.
string(REGEX MATCH "DKIM colour: #([0-9a-f]+)" colour "${text}")
if(colour STREQUAL "")
    message(FATAL_ERROR "no colour for the verdict:\n${text}")
endif()
execute_process(COMMAND ${CHECKER} ${OUT} --colour ${CMAKE_MATCH_1} 5000 RESULT_VARIABLE rc
    OUTPUT_VARIABLE judged ERROR_VARIABLE reason)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${reason}")
endif()
message(STATUS "${verdict}; ${judged}")
