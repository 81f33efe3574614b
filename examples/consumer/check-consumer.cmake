# Installs the build tree into a fresh prefix, builds the consumer project against it out of tree
# and runs it on a message. Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, MESSAGE, EXPECT, GENERATOR,
# FLAGS (compiler and linker flags of the consumer, may be empty).
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR MESSAGE EXPECT GENERATOR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# What must not be there: private headers, test helpers.
file(GLOB_RECURSE private_headers RELATIVE ${prefix} ${prefix}/include/*_p.h)
if(private_headers)
    message(FATAL_ERROR "private headers installed: ${private_headers}")
endif()
file(GLOB_RECURSE test_support ${prefix}/*ZuvoTestSupport* ${prefix}/include/ZuvoMail/testsupport/*)
if(test_support)
    message(FATAL_ERROR "test helpers installed: ${test_support}")
endif()
file(GLOB sonames ${prefix}/lib*/libVistrel.so.*)
if(NOT sonames)
    message(FATAL_ERROR "no versioned libVistrel.so.* under ${prefix}")
endif()

# A clean configure: nothing of the build tree may be found, only the prefix.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${build})
# Its own configuration folders, so no file of the user is read.
run(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${WORK_DIR}/home
    XDG_CONFIG_HOME=${WORK_DIR}/config XDG_CONFIG_DIRS=${WORK_DIR}/config-dirs
    ${build}/zuvo-consumer ${MESSAGE})
string(FIND "${output}" "${EXPECT}" found)
if(found EQUAL -1)
    message(FATAL_ERROR "the consumer printed:\n${output}\nwithout: ${EXPECT}")
endif()
string(FIND "${output}" "header style: fancy" found)
if(found EQUAL -1)
    message(FATAL_ERROR "the consumer printed:\n${output}\nwithout the viewer setting")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
