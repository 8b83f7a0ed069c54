# Module helpers: every library, executable and test of the project goes through
# these, so that warnings, definitions and the shared precompiled header are the
# same everywhere.

set(TAVRIN_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Woverloaded-virtual -Wsuggest-override)

set(TAVRIN_DEFINITIONS
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# The shared PCH is compiled once, in this small target, and reused by every
# other target; it holds only stable third-party headers.
add_library(tavrin_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp")
target_link_libraries(tavrin_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core)
target_compile_options(tavrin_pch PRIVATE ${TAVRIN_WARNINGS})
target_compile_definitions(tavrin_pch PUBLIC ${TAVRIN_DEFINITIONS})
target_precompile_headers(tavrin_pch PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tavrin_pch.h")
set_target_properties(tavrin_pch PROPERTIES UNITY_BUILD OFF)

function(_tavrin_common target)
    set(pch tavrin_pch)
    if(ARGC GREATER 1)
        set(pch ${ARGV1})
    endif()
    target_compile_options(${target} PRIVATE ${TAVRIN_WARNINGS})
    if(TAVRIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE ${TAVRIN_DEFINITIONS})
    target_precompile_headers(${target} REUSE_FROM ${pch})
    target_link_libraries(${target} PRIVATE ${pch})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
endfunction()

# tavrin_add_module(NAME core_state SOURCES ... PUBLIC_DEPS ... PRIVATE_DEPS ...)
# Makes a static library tavrin_<NAME> with the alias tavrin::<NAME>.
function(tavrin_add_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    set(target tavrin_${M_NAME})
    add_library(${target} STATIC ${M_SOURCES})
    add_library(tavrin::${M_NAME} ALIAS ${target})
    _tavrin_common(${target})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# tavrin_add_executable(NAME tavrin SOURCES ... DEPS ...)
function(tavrin_add_executable)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${M_NAME} ${M_SOURCES})
    _tavrin_common(${M_NAME})
    target_link_libraries(${M_NAME} PRIVATE ${M_DEPS})
endfunction()

# tavrin_add_test(NAME core_types SOURCES ... DEPS ... [ENV VAR=value ...])
# One GoogleTest executable tavrin_<NAME>_test, registered with CTest, run
# offscreen.
function(tavrin_add_test)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;ENV" ${ARGN})
    if(NOT TARGET tavrin_test_support)
        return()
    endif()
    set(target tavrin_${M_NAME}_test)
    add_executable(${target} ${M_SOURCES})
    # Tests share their own precompiled header: the common one plus GoogleTest
    # and the Qt value printers (tests/support/CMakeLists.txt).
    _tavrin_common(${target} tavrin_test_pch)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${target} PRIVATE tavrin::test_support ${M_DEPS})
    add_test(NAME ${M_NAME} COMMAND ${target})
    set_tests_properties(${M_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIN_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;${M_ENV}")
endfunction()

# tavrin_add_bench(NAME container SOURCES ... DEPS ...)
function(tavrin_add_bench)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
    set(target bench_${M_NAME})
    add_executable(${target} ${M_SOURCES})
    _tavrin_common(${target})
    target_link_libraries(${target} PRIVATE benchmark::benchmark ${M_DEPS})
endfunction()

# tavrin_subdirectories(a b c): adds each listed folder that has a CMakeLists.txt,
# so that a module can be started without touching its parent's list.
macro(tavrin_subdirectories)
    foreach(_tavrin_dir ${ARGN})
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_tavrin_dir}/CMakeLists.txt")
            add_subdirectory(${_tavrin_dir})
        endif()
    endforeach()
endmacro()
