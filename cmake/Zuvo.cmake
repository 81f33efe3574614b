# Helpers shared by every library, platform layer and test folder of the tree.
include(GenerateExportHeader)

# The environment every test runs in: headless Qt, and QtWebEngine usable as root without a GPU.
set(ZUVO_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "QTWEBENGINE_DISABLE_SANDBOX=1"
    "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"
    "QT_LOGGING_RULES=*.debug=false")
if(ZUVO_SANITIZE)
    # Leaks are reported, except the libraries' own one-time allocations listed (with reasons) in
    # cmake/lsan.supp. UBSan findings stop the test like ASan's do. QtWebEngine's own code frees
    # some objects through a base without a virtual destructor when a page goes away, and pages
    # are opened deep inside the viewer, the templates and the composer, so that one check is off
    # for every test (the compiler's -Wdelete-non-virtual-dtor still watches our own code).
    list(APPEND ZUVO_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:new_delete_type_mismatch=0"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
else()
    list(APPEND ZUVO_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()


# zuvo_add_library(<Target>
#     EXPORT_HEADER <dir/name_export.h>   generated; defines <BASE>_EXPORT
#     BASE <BASE>                         macro prefix, e.g. ARBOREL
#     [DOMAIN <translation domain>]
#     [SOURCE_DIRS <dir>...]              globbed for *.cpp/*.h/*.qrc (default: this folder)
#     [SOURCES <file>...]
#     [PUBLIC_LINK <target>...] [PRIVATE_LINK <target>...]
#     [NO_INSTALL])                       a helper of the tests only
# The library is installed with its public headers (every *.h of its folders but the *_p.h) under
# include/ZuvoMail/, on the paths consumers write in the tree ("medulo/core/x.h", "zuvoconfig/x.h"),
# and exported as ZuvoMail::<Target>.
function(zuvo_add_library target)
    cmake_parse_arguments(ARG "NO_INSTALL" "EXPORT_HEADER;BASE;DOMAIN" "SOURCE_DIRS;SOURCES;PUBLIC_LINK;PRIVATE_LINK" ${ARGN})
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
        $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
        $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/platform>
        $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/exports>
        $<INSTALL_INTERFACE:${ZUVO_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${target} PUBLIC Qt6::Core ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
    # The headers are C++20: an application compiled in an older standard gets C++20 from the
    # target it links, not errors deep in a header.
    target_compile_features(${target} PUBLIC cxx_std_20)
    if(ARG_DOMAIN)
        target_compile_definitions(${target} PRIVATE TRANSLATION_DOMAIN="${ARG_DOMAIN}")
    endif()
    if(ZUVO_USE_PCH)
        target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    endif()
    if(NOT ARG_NO_INSTALL)
        zuvo_install_library(${target} "${srcs}" ${ARG_EXPORT_HEADER})
    endif()
endfunction()

# Installation layout; the CMake package "ZuvoMail" (ZuvoConfig is the name of a platform layer).
include(GNUInstallDirs)
set(ZUVO_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ZuvoMail)
set(ZUVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZuvoMail)
# Where the libraries look for plug-ins below each Qt plug-in folder.
set(ZUVO_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/qt6/plugins)

# The folder consumers' include paths start from: platform/ for the platform layers, else the top.
function(zuvo_include_root dir out)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    if(rel MATCHES "^platform(/|$)")
        set(${out} ${CMAKE_SOURCE_DIR}/platform PARENT_SCOPE)
    else()
        set(${out} ${CMAKE_SOURCE_DIR} PARENT_SCOPE)
    endif()
endfunction()

function(zuvo_install_library target sources export_header)
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
        ZUVO_INSTALLED ON
        # The libraries find each other beside themselves once installed.
        INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} EXPORT ZuvoMailTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    zuvo_include_root(${CMAKE_CURRENT_SOURCE_DIR} root)
    foreach(header ${sources})
        if(header MATCHES "\\.h$" AND NOT header MATCHES "_p\\.h$")
            file(RELATIVE_PATH rel ${root} ${header})
            get_filename_component(reldir ${rel} DIRECTORY)
            install(FILES ${header} DESTINATION ${ZUVO_INSTALL_INCLUDEDIR}/${reldir})
            set_property(GLOBAL APPEND PROPERTY ZUVO_HEADERS_${target} ${rel})
        endif()
    endforeach()
    get_filename_component(exportdir ${export_header} DIRECTORY)
    install(FILES ${CMAKE_BINARY_DIR}/exports/${export_header} DESTINATION ${ZUVO_INSTALL_INCLUDEDIR}/${exportdir})
    set_property(GLOBAL APPEND PROPERTY ZUVO_HEADERS_${target} ${export_header})
    set_property(GLOBAL APPEND PROPERTY ZUVO_INSTALLED_LIBRARIES ${target})
endfunction()

# What an application linking <target> must find besides our own libraries: the Qt modules and
# other packages in the target's public links and in those of every library of ours it links.
# A private link to Qt or another package is the shared library's own business; but CMake follows
# the libraries of ours it links privately too (it names them to the linker for the libraries they
# need), and reads their public links, which must then be found.
function(zuvo_package_needs target qt_out packages_out)
    get_property(known GLOBAL PROPERTY ZUVO_NEEDS_${target}_KNOWN)
    if(known)
        get_property(qt GLOBAL PROPERTY ZUVO_NEEDS_${target}_QT)
        get_property(packages GLOBAL PROPERTY ZUVO_NEEDS_${target}_PACKAGES)
        set(${qt_out} "${qt}" PARENT_SCOPE)
        set(${packages_out} "${packages}" PARENT_SCOPE)
        return()
    endif()
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    set(qt "")
    set(packages "")
    foreach(item IN LISTS links)
        if(item MATCHES "^Qt6::(.+)$")
            list(APPEND qt ${CMAKE_MATCH_1})
        elseif(item STREQUAL "Gpgmepp")
            list(APPEND packages Gpgmepp)
        elseif(TARGET ${item})
            get_target_property(installed ${item} ZUVO_INSTALLED)
            if(NOT installed)
                message(FATAL_ERROR "${target} links ${item} publicly, which is not installed")
            endif()
            zuvo_package_needs(${item} item_qt item_packages)
            list(APPEND qt ${item_qt})
            list(APPEND packages ${item_packages})
        else()
            message(FATAL_ERROR "${target} links ${item} publicly; teach zuvo_package_needs (and "
                "cmake/ZuvoMailConfig.cmake.in) how an application finds it")
        endif()
    endforeach()
    get_target_property(private_links ${target} LINK_LIBRARIES)
    foreach(item IN LISTS private_links)
        if(TARGET ${item} AND NOT item IN_LIST links)
            get_target_property(installed ${item} ZUVO_INSTALLED)
            if(installed)
                zuvo_package_needs(${item} item_qt item_packages)
                list(APPEND qt ${item_qt})
                list(APPEND packages ${item_packages})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES qt)
    list(REMOVE_DUPLICATES packages)
    set_property(GLOBAL PROPERTY ZUVO_NEEDS_${target}_KNOWN ON)
    set_property(GLOBAL PROPERTY ZUVO_NEEDS_${target}_QT "${qt}")
    set_property(GLOBAL PROPERTY ZUVO_NEEDS_${target}_PACKAGES "${packages}")
    set(${qt_out} "${qt}" PARENT_SCOPE)
    set(${packages_out} "${packages}" PARENT_SCOPE)
endfunction()

# Writes the package files once every library is known (called at the end of the top level).
function(zuvo_install_package)
    include(CMakePackageConfigHelpers)
    get_property(libraries GLOBAL PROPERTY ZUVO_INSTALLED_LIBRARIES)
    # Per component, what its targets need found; the package file finds only that.
    set(ZUVO_PACKAGE_NEEDS "")
    foreach(library ${libraries})
        zuvo_package_needs(${library} qt packages)
        string(APPEND ZUVO_PACKAGE_NEEDS
            "set(_ZuvoMail_${library}_QT ${qt})\nset(_ZuvoMail_${library}_PACKAGES ${packages})\n")
    endforeach()
    install(EXPORT ZuvoMailTargets NAMESPACE ZuvoMail:: DESTINATION ${ZUVO_INSTALL_CMAKEDIR})
    set(ZUVO_PACKAGE_COMPONENTS ${libraries})
    configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ZuvoMailConfig.cmake.in
        ${CMAKE_BINARY_DIR}/ZuvoMailConfig.cmake
        INSTALL_DESTINATION ${ZUVO_INSTALL_CMAKEDIR}
        PATH_VARS ZUVO_INSTALL_PLUGINDIR)
    write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZuvoMailConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
    install(FILES ${CMAKE_BINARY_DIR}/ZuvoMailConfig.cmake ${CMAKE_BINARY_DIR}/ZuvoMailConfigVersion.cmake
        DESTINATION ${ZUVO_INSTALL_CMAKEDIR})
    # For the tests of the package (not installed): each component's installed headers, below
    # include/ZuvoMail/.
    set(listing "set(ZuvoMail_COMPONENTS ${libraries})\n")
    foreach(library ${libraries})
        get_property(headers GLOBAL PROPERTY ZUVO_HEADERS_${library})
        list(JOIN headers "\n    " headers)
        string(APPEND listing "set(ZuvoMail_HEADERS_${library}\n    ${headers})\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/ZuvoMailHeaders.cmake "${listing}")
    foreach(folder ${ARGN})
        install(DIRECTORY DESTINATION ${ZUVO_INSTALL_PLUGINDIR}/${folder})
    endforeach()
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
        set(environment ${ZUVO_TEST_ENVIRONMENT})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "${environment};${ARG_ENV}"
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
        zuvo_include_root(${dir} root)
        file(RELATIVE_PATH incdir ${root} ${dir})
        set(outdir ${CMAKE_BINARY_DIR}/generated/${incdir})
        add_custom_command(
            OUTPUT ${outdir}/${name}.h ${outdir}/${name}.cpp
            COMMAND Python3::Interpreter ${ZUVO_SETTINGS_GENERATOR} ${description} ${outdir} ${name}
            MAIN_DEPENDENCY ${description}
            DEPENDS ${ZUVO_SETTINGS_GENERATOR}
            COMMENT "Generating settings class ${name} from ${reldir}/${name}.settings.json"
            VERBATIM)
        target_sources(${target} PRIVATE ${outdir}/${name}.h ${outdir}/${name}.cpp)
        get_target_property(installed ${target} ZUVO_INSTALLED)
        if(installed)
            install(FILES ${outdir}/${name}.h DESTINATION ${ZUVO_INSTALL_INCLUDEDIR}/${incdir})
            set_property(GLOBAL APPEND PROPERTY ZUVO_HEADERS_${target} ${incdir}/${name}.h)
        endif()
        target_include_directories(${target} PUBLIC
            $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>
            $<BUILD_INTERFACE:${outdir}>)
        set_property(TARGET ${target} APPEND PROPERTY ZUVO_GENERATED_HEADERS ${outdir}/${name}.h)
    endforeach()
endfunction()

# zuvo_lazy_library(<target> <MACRO> <library file>)
# For a C library that <target> opens on first use (platform/lazylibrary/lazylibrary_p.h) instead
# of linking: defines <MACRO> as the library's SONAME, read from the file found at configure time,
# so that the process opens the version the build compiled against.
function(zuvo_lazy_library target macro file)
    get_filename_component(real "${file}" REALPATH)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real}"
        OUTPUT_VARIABLE dump RESULT_VARIABLE rc ERROR_QUIET)
    string(REGEX MATCH "SONAME[ \t]+([^ \t\r\n]+)" found "${dump}")
    if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "Cannot read the SONAME of ${file} (${CMAKE_OBJDUMP} -p)")
    endif()
    target_compile_definitions(${target} PRIVATE ${macro}="${CMAKE_MATCH_1}")
    # Without undefined symbols, a direct call to the library cannot slip back in: the link fails.
    # Not in the fuzzing build, whose sanitizer runtime only the executables carry.
    if(NOT ZUVO_FUZZ)
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()
