# Build-wide settings and the helpers every folder uses.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # ccache reuses a compilation that reads a precompiled header only when it may trust the
    # header's macros and time stamps; clang must then leave the time stamp out of the header.
    set(TARVIK_CCACHE ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${TARVIK_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TARVIK_CCACHE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(TARVIK_PCH_OPTIONS -Xclang -fno-pch-timestamp)
    endif()
endif()

# Aggregates are initialised leaving their trailing members to their defaults.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12's optimised flow analysis warns falsely through std::optional and inside libstdc++'s
    # string and copy code ("x" + std::string); clang's builds keep these checks.
    add_compile_options(-Wno-maybe-uninitialized -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread
                        -Wno-array-bounds)
endif()

if(TARVIK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVIK_FUZZ needs clang (CXX=clang++): libFuzzer is part of it")
    endif()
    set(TARVIK_SANITIZE ON)
    # Coverage for the fuzzer in every library, the module too; the harness programs link
    # libFuzzer itself. -O1 keeps the sanitizers' checks and runs several times faster than -O0.
    add_compile_options(-fsanitize=fuzzer-no-link -O1)
    # The test programs' own code runs briefly: -O0 compiles it in about 60 % of the time.
    set(TARVIK_TEST_PROGRAM_OPTIONS -O0)
endif()

if(TARVIK_SANITIZE)
    # float-cast-overflow is not part of "undefined" in GCC: a double that does
    # not fit the integer it is converted to must fail a test, not pass silently.
    set(TARVIK_SANITIZER_FLAGS
        -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=undefined,float-cast-overflow
        -fno-omit-frame-pointer)
    add_compile_options(${TARVIK_SANITIZER_FLAGS})
    add_link_options(${TARVIK_SANITIZER_FLAGS})
endif()

# Relative relocations packed (DT_RELR, glibc 2.36 and binutils 2.38 on): the loader reads a few
# kilobytes of them instead of hundreds (libtarvik.so had 14 500 of 24 bytes each), and each page it
# first reads costs a fault.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" TARVIK_LINKER_PACKS_RELOCATIONS)
if(TARVIK_LINKER_PACKS_RELOCATIONS)
    add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# Parsing the headers a source includes is most of its compile time: sixteen sources of a target
# compiled as one parse them once (a fifth less processor time than eight, measured on host_desktop). A source whose file-local names would clash with another's in the
# same target, or that includes a header at odds with the rest (Xlib's), is compiled alone
# (tarvik_compile_alone).
if(TARVIK_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 16 CACHE STRING "Sources a unity batch holds (0: all of a target's)")
endif()

# tarvik_compile_alone(<source>...): sources of the current folder kept out of the unity batches.
function(tarvik_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The repository root is the one include root: #include "core/String.h".
include_directories(${PROJECT_SOURCE_DIR})

# tarvik_library(<target> [STATIC|SHARED|OBJECT|INTERFACE] SOURCES ... LIBS ...)
# One folder, one target. Object libraries are linked into libtarvik.so and
# into the unit tests that need them. A library whose state must be one per
# process (the Windows layer that both the host and the loaded module call) is
# SHARED.
function(tarvik_library name)
    cmake_parse_arguments(L "STATIC;SHARED;OBJECT;INTERFACE" "" "SOURCES;LIBS" ${ARGN})
    if(L_INTERFACE)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${L_LIBS})
        return()
    endif()
    if(L_OBJECT)
        add_library(${name} OBJECT ${L_SOURCES})
    elseif(L_SHARED)
        add_library(${name} SHARED ${L_SOURCES})
    else()
        add_library(${name} STATIC ${L_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    if(TARVIK_LIBRARY_PCH)
        tarvik_library_pch()
        target_precompile_headers(${name} REUSE_FROM tarvik_library_pch)
    endif()
endfunction()

# The standard headers the libraries include most, precompiled once for all of them: parsing
# them is about a third of the time the libraries take to compile.
function(tarvik_library_pch)
    if(TARGET tarvik_library_pch)
        return()
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/tarvik_library_pch.cpp "")
    add_library(tarvik_library_pch OBJECT ${CMAKE_BINARY_DIR}/tarvik_library_pch.cpp)
    target_compile_options(tarvik_library_pch PRIVATE ${TARVIK_PCH_OPTIONS})
    target_precompile_headers(tarvik_library_pch PRIVATE
        <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory>
        <optional> <sstream> <stdexcept> <string> <string_view> <utility> <vector>)
endfunction()

# tarvik_test(<target> SOURCES ... LIBS ...): a GoogleTest program whose tests
# CTest lists one by one when it runs them.
# The test programs share one precompiled header of GoogleTest and GoogleMock:
# parsing them is most of the cost of compiling a test file.
function(tarvik_test_pch)
    if(TARGET tarvik_test_pch)
        return()
    endif()
    find_package(GTest REQUIRED)
    # An executable, so that it is compiled with the same position-independence
    # flag (-fPIE) as the test programs that reuse its header.
    file(WRITE ${CMAKE_BINARY_DIR}/tarvik_test_pch.cpp "int main() { return 0; }\n")
    add_executable(tarvik_test_pch ${CMAKE_BINARY_DIR}/tarvik_test_pch.cpp)
    target_link_libraries(tarvik_test_pch PRIVATE GTest::gmock GTest::gtest)
    tarvik_test_definitions(tarvik_test_pch)
    target_compile_options(tarvik_test_pch PRIVATE ${TARVIK_TEST_PROGRAM_OPTIONS} ${TARVIK_PCH_OPTIONS})
    target_precompile_headers(tarvik_test_pch PRIVATE
        <gmock/gmock.h> <gtest/gtest.h> <string> <vector> <memory> <functional>)
endfunction()

function(tarvik_test_definitions name)
    target_compile_definitions(${name} PRIVATE
        TARVIK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        TARVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# The leak check of every test program. LeakSanitizer (clang 14) faults now and then walking a
# thread's dynamic thread-local storage: a block that starts 16 bytes into a page it takes for one of
# glibc 2.19's, reads its bounds from the 16 bytes before it and scans what they give. Without TLS as
# roots it reports more, never less (what only thread-local storage holds is in tests/lsan.supp).
set(TARVIK_TEST_LSAN_OPTIONS "use_tls=0:suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")

function(tarvik_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    tarvik_test_pch()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
    tarvik_test_definitions(${name})
    target_compile_options(${name} PRIVATE ${TARVIK_TEST_PROGRAM_OPTIONS})
    target_precompile_headers(${name} REUSE_FROM tarvik_test_pch)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "LSAN_OPTIONS=${TARVIK_TEST_LSAN_OPTIONS}"
                                    RESOURCE_GROUPS processors:1)
endfunction()

# scripts/test runs twice as many tests at once as it has jobs, with a resource file of as many
# processors and as many screens as jobs: every test takes a processor, but a desktop test, which
# mostly waits for a program on its own X server to draw, takes a screen instead, so the desktop tests
# run beside the others and never more of the others than there are processors. CTest run without
# the file ignores the groups. This gives the tests of the calling folder without a group a processor.
function(tarvik_tests_take_processors)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} RESOURCE_GROUPS groups)
        if(NOT groups)
            set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS processors:1)
        endif()
    endforeach()
endfunction()
