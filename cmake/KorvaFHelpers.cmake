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
    korvaf_module_pch(${name} ${ARG_DEPS})
    korvaf_moc_only_where_needed(${name} ${sources})
    set_property(GLOBAL APPEND PROPERTY KORVAF_MODULES ${name})
    # What the layer check needs: the module's folder and sources.
    set_property(GLOBAL PROPERTY KORVAF_MODULE_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY KORVAF_MODULE_SOURCES_${name} ${sources})
endfunction()

# korvaf_module_pch(<module> <its DEPS...>): the Qt and standard headers
# that most sources of the modules include, parsed once into a precompiled
# header that the modules share. Two of them: one of Qt Core for the
# modules without widgets, held by the first such module, and one with Qt
# Widgets for the modules that use them (Qt6::Widgets among their DEPS or
# those of a module they depend on), held by the first of those; a module
# never sees through it a header it could not include.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON compiles without them.
set(KORVAF_PCH_CORE <QString> <QStringList> <QList> <QByteArray> <QVariant> <QDir> <QFile>
    <QFileInfo> <QDateTime> <memory> <functional> <vector> <algorithm> <cstring> <stdexcept>)
set(KORVAF_PCH_WIDGETS ${KORVAF_PCH_CORE} <QWidget> <QPushButton> <QLabel> <QLineEdit>
    <QVBoxLayout> <QHBoxLayout> <QComboBox> <QCheckBox>)
function(korvaf_module_pch name)
    set(kind CORE)
    foreach(dep ${ARGN})
        if(dep STREQUAL "Qt6::Widgets")
            set(kind WIDGETS)
        elseif(TARGET ${dep})
            get_property(widgets GLOBAL PROPERTY KORVAF_USES_WIDGETS_${dep})
            if(widgets)
                set(kind WIDGETS)
            endif()
        endif()
    endforeach()
    if(kind STREQUAL "WIDGETS")
        set_property(GLOBAL PROPERTY KORVAF_USES_WIDGETS_${name} ON)
    endif()
    get_property(holder GLOBAL PROPERTY KORVAF_PCH_HOLDER_${kind})
    if(holder)
        target_precompile_headers(${name} REUSE_FROM ${holder})
    else()
        target_precompile_headers(${name} PRIVATE ${KORVAF_PCH_${kind}})
        set_property(GLOBAL PROPERTY KORVAF_PCH_HOLDER_${kind} ${name})
    endif()
endfunction()

# korvaf_moc_only_where_needed(<target> <files...>): Qt's meta-object
# compiler runs for the target only when one of the files (its sources and
# the headers beside them) declares a class for it. Otherwise the compiler
# would still be run once on an empty file of the target's, which costs
# the loading of the precompiled header, several seconds for nothing.
function(korvaf_moc_only_where_needed target)
    list(REMOVE_DUPLICATES ARGN)
    foreach(file ${ARGN})
        file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(declarations)
            return()
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# korvaf_test(<name> SOURCES <files...> DEPS <targets...> [SHARDS <n>])
# A GoogleTest executable run by CTest as one test, with a QApplication on
# the offscreen platform so that windows can be driven headless. The whole
# executable runs in one process: starting the embedded database engine
# costs about a second per process, which per-case processes paid a
# thousand times over. Run single cases with --gtest_filter.
# SHARDS splits a long program into n CTest entries (<name>_1 ... <name>_n),
# each running every n-th case (GoogleTest's sharding): together they run
# every case once, each well within the time limit, and side by side.
function(korvaf_test name)
    cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS" ${ARGN})
    korvaf_test_program(${name})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvaf_testsupport GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM korvaf_testsupport)
    set(environment "QT_QPA_PLATFORM=offscreen")
    if(TARGET korvaf_icu_probes)
        add_dependencies(${name} korvaf_icu_probes)
        list(APPEND environment "LD_PRELOAD=$<TARGET_FILE:korvaf_icu_probes>")
    endif()
    set(scanned ${ARG_SOURCES})
    foreach(source ${ARG_SOURCES})
        get_filename_component(folder ${source} DIRECTORY)
        file(GLOB headers ${folder}/*.h)
        list(APPEND scanned ${headers})
    endforeach()
    korvaf_moc_only_where_needed(${name} ${scanned})
    if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
        add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
        return()
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        math(EXPR number "${shard} + 1")
        add_test(NAME ${name}_${number} COMMAND ${name} --gtest_color=no)
        set_tests_properties(${name}_${number} PROPERTIES
            ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
            TIMEOUT 900)
    endforeach()
endfunction()

# korvaf_test_folder(<name> DEPS <targets...> [SHARDS <n>]): one test
# executable made of every .cpp of the calling folder.
function(korvaf_test_folder name)
    cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    korvaf_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS} SHARDS ${ARG_SHARDS})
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

# korvaf_compile_apart(<files...>): sources of the calling folder that the
# unity build compiles each on its own, outside the batches of their
# target: a name they keep to themselves (in an anonymous namespace) is
# also used by another file of the target, and in one batch the two would
# clash.
function(korvaf_compile_apart)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
