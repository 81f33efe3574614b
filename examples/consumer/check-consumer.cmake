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

# A clean configure: nothing of the build tree may be found, only the prefix. The application is
# in C++17, the compiler's default: the libraries' targets must bring the C++20 of their headers.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_STANDARD=17 "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${build})
# Its usage needs no display (no QT_QPA_PLATFORM, no DISPLAY, no WAYLAND_DISPLAY).
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY
        --unset=WAYLAND_DISPLAY ${build}/zuvo-consumer
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^usage: zuvo-consumer MESSAGE.eml")
    message(FATAL_ERROR "the consumer without arguments and display gave ${rc}:\n${out}\n${err}")
endif()
# Its own configuration folders, so no file of the user is read; on a machine without a display.
run(${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY --unset=WAYLAND_DISPLAY
    HOME=${WORK_DIR}/home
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

# An application of the part tree alone: QtWebEngine, which only the viewer's libraries need, must
# not even be looked for.
set(arborel_build ${WORK_DIR}/build-arborel)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/arborel -B ${arborel_build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_STANDARD=17 -DCMAKE_DISABLE_FIND_PACKAGE_Qt6WebEngineCore=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6WebEngineWidgets=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6WebEngineQuick=ON
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
file(STRINGS ${arborel_build}/CMakeCache.txt webengine REGEX "^Qt6WebEngine[A-Za-z]*_DIR:PATH=/")
if(webengine)
    message(FATAL_ERROR "finding Arborel looked for QtWebEngine: ${webengine}")
endif()
run(${CMAKE_COMMAND} --build ${arborel_build})
run(${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY --unset=WAYLAND_DISPLAY
    HOME=${WORK_DIR}/home XDG_CONFIG_HOME=${WORK_DIR}/config ${arborel_build}/zuvo-arborel-consumer
    ${MESSAGE})
string(FIND "${output}" "${EXPECT}" found)
if(found EQUAL -1 OR NOT output MATCHES "signatures: 0")
    message(FATAL_ERROR "the Arborel consumer printed:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
