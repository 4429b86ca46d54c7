# korvaf_module(<name> [DEPS <targets...>])
# Static library made of every .cpp/.h of the calling folder (recursively,
# less the subfolders that are modules of their own).
# Registers itself so that libKorvaF.so links it whole. The modules among
# DEPS are the ones it may include (with what they may include in turn):
# the layer check holds its sources to them.
function(korvaf_module name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    # A subfolder with a CMakeLists.txt of its own is another module.
    file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list ${nested_lists})
        get_filename_component(nested ${list} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${nested}/")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY KORVAF_MODULES ${name})
    # What the layer check needs: the module's folder and sources.
    set_property(GLOBAL PROPERTY KORVAF_MODULE_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY KORVAF_MODULE_SOURCES_${name} ${sources})
endfunction()

# korvaf_test(<name> SOURCES <files...> DEPS <targets...>)
# A GoogleTest executable run by CTest as one test, with a QApplication on
# the offscreen platform so that windows can be driven headless. The whole
# executable runs in one process: starting the embedded database engine
# costs about a second per process, which per-case processes paid a
# thousand times over. Run single cases with --gtest_filter.
function(korvaf_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvaf_testsupport GTest::gtest GTest::gmock)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_property(GLOBAL APPEND PROPERTY KORVAF_PCH_TESTS ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()

# korvaf_test_folder(<name> DEPS <targets...>): one test executable made of
# every .cpp of the calling folder.
function(korvaf_test_folder name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    korvaf_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# korvaf_parts(<module> PART <part> [<part it may include>...] ...)
# The inner layers of a module whose subfolders ("parts") have rules of
# their own: each PART row names a subfolder and the parts it may include
# (and, through them, what those may include). Every subfolder of the
# module needs its row; the layer check (cmake/KorvaFLayers.cmake) holds
# the sources to it.
function(korvaf_parts module)
    set(part "")
    set(parts "")
    foreach(arg ${ARGN})
        if(arg STREQUAL "PART")
            set(part "")
        elseif(part STREQUAL "")
            set(part ${arg})
            list(APPEND parts ${part})
            set_property(GLOBAL PROPERTY KORVAF_PART_${module}_${part} "")
        else()
            set_property(GLOBAL APPEND PROPERTY KORVAF_PART_${module}_${part} ${arg})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY KORVAF_PARTS_${module} ${parts})
endfunction()

# Precompiled headers. Qt's, GoogleTest's and the standard library's
# headers are parsed by almost every source; three headers compiled once
# serve every module and every test program (REUSE_FROM), so the build
# parses them three times instead of a thousand:
#   korvaf_pch_core     modules that use Qt Core only (position-independent)
#   korvaf_pch_widgets  modules that use Qt Widgets (position-independent)
#   korvaf_pch_tests    test programs (position-independent executables,
#                       which a header compiled with -fPIC cannot serve)
# A module or test gets its header at the end of the configuration, when
# what it links is known; korvaf_module() and korvaf_test() register it.
# A precompiled header that the compiler cannot use (other options) is
# only slower: -include falls back to parsing the header list itself.
option(KORVAF_PCH "Precompiled headers for the modules and the tests" ON)

set(KORVAF_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# Whether <target> links Qt6::Widgets, directly or through its modules.
function(_korvaf_links_widgets target out)
    set(${out} FALSE PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(libs ${target} LINK_LIBRARIES)
    endif()
    if(NOT libs)
        return()
    endif()
    foreach(lib ${libs})
        if(lib STREQUAL "Qt6::Widgets")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        get_property(is_module GLOBAL PROPERTY KORVAF_MODULE_DIR_${lib} SET)
        if(is_module OR lib STREQUAL "korvaf_testsupport")
            _korvaf_links_widgets(${lib} found)
            if(found)
                set(${out} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(_korvaf_apply_pch)
    if(NOT KORVAF_PCH)
        return()
    endif()
    get_property(modules GLOBAL PROPERTY KORVAF_MODULES)
    get_property(tests GLOBAL PROPERTY KORVAF_PCH_TESTS)
    add_library(korvaf_pch_core OBJECT ${KORVAF_PCH_DIR}/Vuoto.cpp)
    target_link_libraries(korvaf_pch_core PRIVATE Qt6::Core)
    target_precompile_headers(korvaf_pch_core PRIVATE ${KORVAF_PCH_DIR}/Core.h)
    add_library(korvaf_pch_widgets OBJECT ${KORVAF_PCH_DIR}/Vuoto.cpp)
    target_link_libraries(korvaf_pch_widgets PRIVATE Qt6::Widgets)
    target_precompile_headers(korvaf_pch_widgets PRIVATE ${KORVAF_PCH_DIR}/Widgets.h)
    foreach(module ${modules})
        _korvaf_links_widgets(${module} widgets)
        if(widgets)
            target_precompile_headers(${module} REUSE_FROM korvaf_pch_widgets)
        else()
            target_precompile_headers(${module} REUSE_FROM korvaf_pch_core)
        endif()
    endforeach()
    set_target_properties(korvaf_pch_core korvaf_pch_widgets PROPERTIES AUTOMOC OFF)
    if(tests)
        add_executable(korvaf_pch_tests ${KORVAF_PCH_DIR}/Main.cpp)
        set_target_properties(korvaf_pch_tests PROPERTIES AUTOMOC OFF)
        target_link_libraries(korvaf_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
        target_precompile_headers(korvaf_pch_tests PRIVATE ${KORVAF_PCH_DIR}/Tests.h)
        foreach(test ${tests})
            target_precompile_headers(${test} REUSE_FROM korvaf_pch_tests)
        endforeach()
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _korvaf_apply_pch)
