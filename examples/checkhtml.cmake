# Runs the example host on the sample message and checks that it wrote a whole HTML page with
# the message's text in it.
execute_process(COMMAND ${HOST} --html ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the example host failed: ${rc}")
endif()
file(READ ${OUT} page)
string(FIND "${page}" "<!DOCTYPE html" head)
string(FIND "${page}" "<p>Dear Charles,</p>" text)
string(FIND "${page}" "</body></html>" tail)
if(NOT head EQUAL 0 OR text EQUAL -1 OR tail EQUAL -1)
    message(FATAL_ERROR "not the page of the sample message:\n${page}")
endif()
