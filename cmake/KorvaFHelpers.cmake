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
    korvaf_test_program(${name})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvaf_testsupport GTest::gtest GTest::gmock)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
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

# korvaf_test_program(<target>): a program that a test runs; the target
# test_programs builds them all (with what they depend on) and nothing else.
function(korvaf_test_program target)
    set_property(GLOBAL APPEND PROPERTY KORVAF_TEST_PROGRAMS ${target})
endfunction()

# korvaf_parts(<module> PART <part> [<part it may include>...] ...)
# The inner layers of a module whose folders ("parts") have rules of their
# own: each PART row names a subfolder, or "." for the module's own
# folder, and the parts it may include (and, through them, what those may
# include). Every folder of the module that holds sources needs its row;
# the layer check (cmake/KorvaFLayers.cmake) holds the sources to it.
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
