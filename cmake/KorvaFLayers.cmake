# The layer check: the library's modules include only what they may.
#
# Included once every module is declared. It writes the table of the
# modules (folder, sources, the modules each may include, the parts of a
# module with korvaf_parts) to the build folder, and checks the sources
# against it (cmake/CheckLayers.cmake) as part of the build, before the
# library is linked, and as the CTest test "layers".

get_property(layer_modules GLOBAL PROPERTY KORVAF_MODULES)
set(layer_table "set(KORVAF_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
string(APPEND layer_table "set(KORVAF_LAYER_MODULES ${layer_modules})\n")
set(layer_sources "")
foreach(module ${layer_modules})
    get_property(dir GLOBAL PROPERTY KORVAF_MODULE_DIR_${module})
    # Its DEPS, and whatever its folder links to it besides.
    get_target_property(deps ${module} LINK_LIBRARIES)
    get_property(sources GLOBAL PROPERTY KORVAF_MODULE_SOURCES_${module})
    get_property(parts GLOBAL PROPERTY KORVAF_PARTS_${module})
    set(module_deps "")
    foreach(dep ${deps})
        if(dep IN_LIST layer_modules)
            list(APPEND module_deps ${dep})
        endif()
    endforeach()
    string(APPEND layer_table
        "set(KORVAF_LAYER_DIR_${module} \"${dir}\")\n"
        "set(KORVAF_LAYER_DEPS_${module} ${module_deps})\n"
        "set(KORVAF_LAYER_SOURCES_${module} \"${sources}\")\n"
        "set(KORVAF_LAYER_PARTS_${module} ${parts})\n")
    foreach(part ${parts})
        get_property(allowed GLOBAL PROPERTY KORVAF_PART_${module}_${part})
        string(APPEND layer_table "set(KORVAF_LAYER_PART_${module}_${part} ${allowed})\n")
    endforeach()
    list(APPEND layer_sources ${sources})

    # Include roots outside src/ and include/ would let a module reach
    # the stand-ins or the tests past the check.
    get_target_property(roots ${module} INCLUDE_DIRECTORIES)
    foreach(root ${roots})
        if(root MATCHES "^${PROJECT_SOURCE_DIR}/(tools|tests|bench|fuzz)(/|$)")
            message(FATAL_ERROR "${module}: include root ${root} is outside the library")
        endif()
    endforeach()
endforeach()

set(KORVAF_LAYER_TABLE ${PROJECT_BINARY_DIR}/KorvaFLayers.table.cmake)
file(GENERATE OUTPUT ${KORVAF_LAYER_TABLE} CONTENT "${layer_table}")

set(layer_stamp ${PROJECT_BINARY_DIR}/KorvaFLayers.checked)
add_custom_command(OUTPUT ${layer_stamp}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${KORVAF_LAYER_TABLE}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${layer_stamp}
    DEPENDS ${layer_sources} ${KORVAF_LAYER_TABLE} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the layers of the library's modules"
    VERBATIM)
add_custom_target(korvaf_layers ALL DEPENDS ${layer_stamp})
if(TARGET KorvaF)
    add_dependencies(KorvaF korvaf_layers)
endif()
if(KORVAF_BUILD_TESTS)
    add_test(NAME layers COMMAND ${CMAKE_COMMAND} -DTABLE=${KORVAF_LAYER_TABLE}
             -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
endif()
