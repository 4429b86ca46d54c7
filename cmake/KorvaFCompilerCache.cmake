# ccache and the precompiled headers (see KorvaFHelpers.cmake): ccache
# caches a compilation that uses a precompiled header only when told that
# the header's macros and __DATE__/__TIME__ may be left out of its key; the
# header's own compilation is in the key already. Set here, not in the
# machine's ccache configuration, so that every build directory has it.
if(KORVAF_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    find_program(KORVAF_ENV env REQUIRED)
    foreach(lang C CXX)
        set(CMAKE_${lang}_COMPILER_LAUNCHER
            ${KORVAF_ENV} CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endforeach()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # What ccache preprocesses names the header instead of copying it.
        add_compile_options(-fpch-preprocess)
    endif()
endif()
