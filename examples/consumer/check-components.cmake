# Installs the build tree into a fresh prefix and uses each component of the package alone, as an
# application that asks for that one component would: one small project per component, each in
# its own folder of one generated project, so that nothing another component found (a Qt module,
# a package) is seen by it. Each finds the package with that component only, compiles every
# installed header of the component in a file of its own with the component's flags, and links
# and runs a program against the component's library. Every installed header must belong to a
# component.
# Arguments: BUILD_DIR, WORK_DIR, GENERATOR, JOBS, FLAGS (compiler and linker flags, may be empty).
foreach(var BUILD_DIR WORK_DIR GENERATOR JOBS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
set(prefix ${WORK_DIR}/prefix)
set(project ${WORK_DIR}/project)
set(build ${WORK_DIR}/build)
# The generated project and its build stay between runs, so that an unchanged header is not
# compiled again; the prefix is made afresh.
file(REMOVE_RECURSE ${prefix})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

# Writes the file only when its text changes, so that the build does not redo it.
function(write_if_changed path text)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE ${path} "${text}")
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
include(${BUILD_DIR}/ZuvoMailHeaders.cmake)

# Every installed header is some component's, and every header a component claims is installed.
set(include_dir ${prefix}/include/ZuvoMail)
file(GLOB_RECURSE installed RELATIVE ${include_dir} ${include_dir}/*)
set(claimed "")
foreach(component ${ZuvoMail_COMPONENTS})
    list(APPEND claimed ${ZuvoMail_HEADERS_${component}})
endforeach()
set(unclaimed ${installed})
list(REMOVE_ITEM unclaimed ${claimed})
if(unclaimed)
    message(FATAL_ERROR "installed headers of no component: ${unclaimed}")
endif()
foreach(header ${claimed})
    if(NOT EXISTS ${include_dir}/${header})
        message(FATAL_ERROR "${header} is not installed")
    endif()
endforeach()

set(top "cmake_minimum_required(VERSION 3.25)\nproject(ZuvoMailComponents LANGUAGES CXX)\n")
list(LENGTH ZuvoMail_COMPONENTS component_count)
list(LENGTH claimed header_count)
foreach(component ${ZuvoMail_COMPONENTS})
    set(dir ${project}/${component})
    file(MAKE_DIRECTORY ${dir})
    set(sources "")
    set(index 0)
    foreach(header ${ZuvoMail_HEADERS_${component}})
        math(EXPR index "${index} + 1")
        write_if_changed(${dir}/header${index}.cpp "#include \"${header}\"\n")
        string(APPEND sources " header${index}.cpp")
    endforeach()
    # The program references nothing of the library; linked as needed all the same, it loads it
    # and all it needs when it runs.
    write_if_changed(${dir}/main.cpp "int main()\n{\n    return 0;\n}\n")
    write_if_changed(${dir}/CMakeLists.txt "\
find_package(ZuvoMail 0.1 COMPONENTS ${component})
if(NOT ZuvoMail_FOUND)
    message(SEND_ERROR \"ZuvoMail with the component ${component} alone: \${ZuvoMail_NOT_FOUND_MESSAGE}\")
    return()
endif()
add_library(${component}-headers OBJECT${sources})
target_link_libraries(${component}-headers PRIVATE ZuvoMail::${component})
add_executable(${component}-program main.cpp)
target_link_options(${component}-program PRIVATE LINKER:--no-as-needed)
target_link_libraries(${component}-program PRIVATE ZuvoMail::${component})
")
    string(APPEND top "add_subdirectory(${component})\n")
endforeach()
write_if_changed(${project}/CMakeLists.txt "${top}")

# Compiled in C++17, the compiler's default: the targets must bring the C++20 of their headers. No
# build type: the headers are compiled, not optimized. The flags are the linker's only: whether a
# header compiles does not hang on a sanitizer, and without them the compiler cache serves the
# headers of a sanitized build from those of a plain one.
find_program(CCACHE ccache)
set(launcher "")
if(CCACHE)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE})
endif()
run(${CMAKE_COMMAND} -S ${project} -B ${build} -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=
    -DCMAKE_CXX_STANDARD=17 ${launcher} "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
set(keep_going "")
if(GENERATOR MATCHES "Ninja")
    set(keep_going -- -k 0)
endif()
run(${CMAKE_COMMAND} --build ${build} -j ${JOBS} ${keep_going})
foreach(component ${ZuvoMail_COMPONENTS})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${build}/${component}/${component}-program
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the program of ${component} alone gave ${rc}:\n${out}\n${err}")
    endif()
endforeach()
message(STATUS "${component_count} components alone, ${header_count} headers: as expected")
