# The example host's reply mode on input that is no message: it must fail with a clear error and
# write no reply.
set(cases
    "empty|"
    "blank lines|\n\n  \n"
    "plain text|Just some words,\nno header anywhere.\n")
set(expected_empty "is empty")
set(expected_blank_lines "is empty")
set(expected_plain_text "is not a mail message")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} name)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${case}" ${start} -1 content)
    string(REPLACE " " "_" key "${name}")
    set(input "${WORK_DIR}/refused-${key}.eml")
    set(output "${WORK_DIR}/refused-${key}-reply.eml")
    file(WRITE "${input}" "${content}")
    file(REMOVE "${output}")
    execute_process(COMMAND ${HOST} --reply ${input} ${output}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc EQUAL 0)
        message(FATAL_ERROR "${name}: a reply was made (${out})")
    endif()
    string(FIND "${err}" "${expected_${key}}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${name}: the error does not say \"${expected_${key}}\": ${err}")
    endif()
    if(EXISTS "${output}")
        message(FATAL_ERROR "${name}: a reply file was written")
    endif()
endforeach()
