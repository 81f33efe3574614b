# Helpers shared by every library, platform layer and test folder of the tree.
include(GenerateExportHeader)

# The environment every test runs in: headless Qt, and QtWebEngine usable as root without a GPU.
set(ZUVO_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "QTWEBENGINE_DISABLE_SANDBOX=1"
    "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"
    "QT_LOGGING_RULES=*.debug=false"
    "ASAN_OPTIONS=detect_leaks=0")

# zuvo_add_library(<Target>
#     EXPORT_HEADER <dir/name_export.h>   generated; defines <BASE>_EXPORT
#     BASE <BASE>                         macro prefix, e.g. ARBOREL
#     [DOMAIN <translation domain>]
#     [SOURCE_DIRS <dir>...]              globbed for *.cpp/*.h/*.qrc (default: this folder)
#     [SOURCES <file>...]
#     [PUBLIC_LINK <target>...] [PRIVATE_LINK <target>...])
function(zuvo_add_library target)
    cmake_parse_arguments(ARG "" "EXPORT_HEADER;BASE;DOMAIN" "SOURCE_DIRS;SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
    if(NOT ARG_SOURCE_DIRS)
        set(ARG_SOURCE_DIRS .)
    endif()
    set(srcs ${ARG_SOURCES})
    foreach(dir ${ARG_SOURCE_DIRS})
        file(GLOB found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
        list(APPEND srcs ${found})
    endforeach()
    add_library(${target} SHARED ${srcs})
    generate_export_header(${target} BASE_NAME ${ARG_BASE}
        EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/exports/${ARG_EXPORT_HEADER})
    target_include_directories(${target} PUBLIC
        ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform ${CMAKE_BINARY_DIR}/exports)
    target_link_libraries(${target} PUBLIC Qt6::Core ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
    if(ARG_DOMAIN)
        target_compile_definitions(${target} PRIVATE TRANSLATION_DOMAIN="${ARG_DOMAIN}")
    endif()
    if(ZUVO_USE_PCH)
        target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    endif()
endfunction()

# zuvo_add_tests(LINK <target>... [SOURCES <extra file>...] [TIMEOUT <s>] [ENV <VAR=value>...])
# Every tst_*.cpp in this folder becomes one test executable and one CTest test. The tests of one
# folder share one precompiled header: Qt Test defines a per-folder macro, so no wider sharing works.
function(zuvo_add_tests)
    if(NOT ZUVO_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "TIMEOUT" "LINK;SOURCES;ENV" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    list(SORT tests)
    set(pch_owner "")
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE Qt6::Test ZuvoTestSupport ${ARG_LINK})
        target_compile_definitions(${name} PRIVATE
            ZUVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
            ZUVO_BUILD_DIR="${CMAKE_BINARY_DIR}")
        if(ZUVO_USE_PCH)
            if(pch_owner)
                target_precompile_headers(${name} REUSE_FROM ${pch_owner})
            else()
                target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_test.h)
                set(pch_owner ${name})
            endif()
        endif()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "${ZUVO_TEST_ENVIRONMENT};${ARG_ENV}"
            TIMEOUT ${ARG_TIMEOUT})
    endforeach()
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, so a new platform layer
# needs no edit outside its own folder.
function(zuvo_add_all_subdirectories)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# Adds <dir>/tests for each listed folder that has one, so a library's test folders appear as soon
# as they are written.
function(zuvo_add_test_dirs)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests/CMakeLists.txt)
            add_subdirectory(${dir}/tests)
        endif()
    endforeach()
endfunction()

# zuvo_add_settings(<target> <description.settings.json>...)
# Generates a settings class from each description (format: cmake/SETTINGS.md) and adds it to the
# target. The class lands in the build tree under the description's own relative path, so both
# `#include "medulo/core/medulosettingsbase.h"` and, beside it, `#include "medulosettingsbase.h"`
# work, and an install puts its header where a hand-written one would go.
set(ZUVO_SETTINGS_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/zuvo-settings-generator.py)
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
function(zuvo_add_settings target)
    foreach(description ${ARGN})
        get_filename_component(description ${description} ABSOLUTE)
        get_filename_component(name ${description} NAME)
        string(REGEX REPLACE "(\\.settings)?\\.json$" "" name ${name})
        get_filename_component(dir ${description} DIRECTORY)
        file(RELATIVE_PATH reldir ${CMAKE_SOURCE_DIR} ${dir})
        set(outdir ${CMAKE_BINARY_DIR}/generated/${reldir})
        add_custom_command(
            OUTPUT ${outdir}/${name}.h ${outdir}/${name}.cpp
            COMMAND Python3::Interpreter ${ZUVO_SETTINGS_GENERATOR} ${description} ${outdir} ${name}
            MAIN_DEPENDENCY ${description}
            DEPENDS ${ZUVO_SETTINGS_GENERATOR}
            COMMENT "Generating settings class ${name} from ${reldir}/${name}.settings.json"
            VERBATIM)
        target_sources(${target} PRIVATE ${outdir}/${name}.h ${outdir}/${name}.cpp)
        target_include_directories(${target} PUBLIC
            $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>
            $<BUILD_INTERFACE:${outdir}>)
        set_property(TARGET ${target} APPEND PROPERTY ZUVO_GENERATED_HEADERS ${outdir}/${name}.h)
    endforeach()
endfunction()
