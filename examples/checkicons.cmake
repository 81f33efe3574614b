# Runs the example host on a message with a PDF, a zip archive and a sound file attached, on a
# machine without a desktop icon theme: each part gets its family's picture from the installed
# icon theme the libraries fall back to, not the placeholder every part would share.
execute_process(COMMAND ${HOST} --html ${OUT} ${MESSAGE} RESULT_VARIABLE rc ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the example host failed: ${rc}\n${errors}")
endif()
file(READ ${OUT} page)
foreach(picture x-office-document package-x-generic audio-x-generic)
    string(REGEX MATCH "src=\"/[^\"]*/icons/[^\"]*/${picture}\\.(png|svg)\"" found "${page}")
    if(found STREQUAL "")
        message(FATAL_ERROR "no ${picture} picture on the page:\n${page}")
    endif()
endforeach()
string(FIND "${page}" "unknown.svg" placeholder)
if(NOT placeholder EQUAL -1)
    message(FATAL_ERROR "a part shows the placeholder:\n${page}")
endif()
