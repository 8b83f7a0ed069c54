# Module helpers: every library, executable and test of the project goes through
# these, so that warnings, definitions and the shared precompiled header are the
# same everywhere.

# Clang has no locals-only form of -Wshadow; its wider one would flag every
# member shadowed by a constructor parameter.
set(TAVRIN_WARNINGS -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Woverloaded-virtual -Wsuggest-override)

set(TAVRIN_DEFINITIONS
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# The warnings of every compile command, and -Werror when TAVRIN_WERROR is on.
function(tavrin_target_warnings target)
    target_compile_options(${target} PRIVATE ${TAVRIN_WARNINGS})
    if(TAVRIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
        # GCC 12's flow analysis flags moves of std::optional holding Qt's
        # implicitly shared types as "maybe uninitialized" once optimised (GCC
        # bug 80635); the warning stays visible, it only stops failing the build.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
            target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
        endif()
    endif()
endfunction()

# ccache reuses objects compiled with a Clang precompiled header only when the
# header holds no time stamp of its own. It is reused across folders (a clone
# hits what a developer's tree cached) only when nothing in it names this
# folder: the headers are named through the include path, never by their
# absolute paths, and the sources it was made from are kept inside it, since
# Clang would otherwise look for them where they were when it was made.
function(tavrin_cacheable_pch target)
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/cmake")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp"
            "SHELL:-Xclang -fmodules-embed-all-files")
    endif()
endfunction()

# The shared PCH is compiled once, in this small target, and reused by every
# other target; it holds only stable third-party headers.
add_library(tavrin_pch STATIC "${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp")
target_link_libraries(tavrin_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core)
tavrin_target_warnings(tavrin_pch)
target_compile_definitions(tavrin_pch PUBLIC ${TAVRIN_DEFINITIONS})
target_precompile_headers(tavrin_pch PRIVATE <tavrin_pch.h>)
set_target_properties(tavrin_pch PROPERTIES UNITY_BUILD OFF)
tavrin_cacheable_pch(tavrin_pch)

# Test code is compiled unoptimised in the optimised builds: nearly all its
# cost is code generation for GoogleTest's and the fixtures' templates, about a
# third less at -O0, while the code under test keeps the build's own level.
# In the sanitized build it is compiled without the sanitizers' checks, for the
# same reason: they are there for the program's code, which the tests run
# compiled with them, and checking GoogleTest's and the fixtures' own code was
# about a quarter of a test batch's compile (one batch, three times side by
# side: 57-69 s with the checks, 45-49 s without). The executables still link
# the sanitizers' runtime, so a fault in the program under a test, a leak
# among them, fails the test as before; the hang guards still know the build
# is the slower one (tests/support/hang_guard.h).
string(REGEX MATCH "-fsanitize=[a-z,]*address" TAVRIN_SANITIZED "${CMAKE_CXX_FLAGS}")
function(tavrin_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-O0>)
    if(TAVRIN_SANITIZED)
        target_compile_options(${target} PRIVATE -fno-sanitize=all)
        target_compile_definitions(${target} PRIVATE TAVRIN_TEST_ADDRESS_SANITIZED=1)
    endif()
endfunction()

# AUTOMOC costs about a second of every build for each target, and a compile of
# its mocs_compilation.cpp, even where nothing needs moc; four targets in five
# have no meta-object class. A target keeps it only when one of its sources, or
# a header beside one, declares a meta-object (the same files AUTOMOC scans).
# Each .cpp beside such a header includes its moc output
# (scripts/check_moc_includes.py), and a .cpp with one of its own includes its
# ".moc", so the scan misses nothing AUTOMOC would find.
function(_tavrin_automoc_only_where_needed target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
        if(NOT source MATCHES "\\.(cpp|h)$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${source_dir}/${source}")
        endif()
        string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
        foreach(file IN ITEMS "${source}" "${header}")
            if(EXISTS "${file}")
                file(STRINGS "${file}" meta LIMIT_COUNT 1
                    REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)|^#include [\"<](moc_[^\">]*\\.cpp|[^\">]*\\.moc)[\">]")
                if(meta)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# Run once every folder is read, over every target of the project, so that
# targets made without the helpers below (the precompiled-header anchors, the
# plug-ins, small test programs) are covered too.
function(_tavrin_automoc_where_needed)
    _tavrin_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
            _tavrin_automoc_only_where_needed(${target})
        endif()
    endforeach()
endfunction()

function(_tavrin_common target)
    set(pch tavrin_pch)
    if(ARGC GREATER 1)
        set(pch ${ARGV1})
    endif()
    tavrin_target_warnings(${target})
    target_compile_definitions(${target} PRIVATE ${TAVRIN_DEFINITIONS})
    target_precompile_headers(${target} REUSE_FROM ${pch})
    if(pch STREQUAL "tavrin_test_pch")
        tavrin_test_code(${target})
    endif()
    # Each .cpp includes its header's moc output (scripts/check_moc_includes.py),
    # so the per-target mocs_compilation.cpp is all but empty; loading the large
    # precompiled header would be nearly all its cost.
    get_target_property(_binary_dir ${target} BINARY_DIR)
    set_source_files_properties("${_binary_dir}/${target}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${target} PRIVATE ${pch})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
endfunction()

# tavrin_add_module(NAME core_state SOURCES ... PUBLIC_DEPS ... PRIVATE_DEPS ...
#                   [PCH target])
# Makes a static library tavrin_<NAME> with the alias tavrin::<NAME>. PCH names
# the precompiled header to reuse (tavrin_pch unless given).
function(tavrin_add_module)
    cmake_parse_arguments(M "" "NAME;PCH" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    set(target tavrin_${M_NAME})
    add_library(${target} STATIC ${M_SOURCES})
    add_library(tavrin::${M_NAME} ALIAS ${target})
    if(M_PCH)
        _tavrin_common(${target} ${M_PCH})
    else()
        _tavrin_common(${target})
    endif()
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

# The folder of the program's back-end plug-ins in the build tree
# (core/backends/backend_loader.h).
set(TAVRIN_BACKEND_OUTPUT_DIR "${CMAKE_BINARY_DIR}/backends")

# tavrin_add_backend(NAME pdf SOURCES ... DEPS ...): the plug-in
# libtavrin_<NAME>_backend.so in the build tree's backends folder, where the
# loader finds it; its symbols are hidden but for Qt's plug-in entry points.
function(tavrin_add_backend)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
    set(target tavrin_${M_NAME}_backend)
    add_library(${target} MODULE ${M_SOURCES})
    _tavrin_common(${target})
    target_link_libraries(${target} PRIVATE ${M_DEPS})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "${TAVRIN_BACKEND_OUTPUT_DIR}"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        UNITY_BUILD OFF
        # Clang refuses a precompiled header made with other visibility; each
        # back end is a file or two.
        DISABLE_PRECOMPILE_HEADERS ON)
endfunction()

# With no times from an earlier run (a clean clone, as in CI) CTest starts the
# programs in the order they were added, and one of these, started last, would
# run on alone while the other cores idle. Longest first, as measured under
# the sanitizers; CTest starts higher costs first.
set(TAVRIN_LONGEST_TESTS
    app_composition_areas feature_chat_page app_composition feature_document_viewer
    app_composition_chat feature_chat_room_kill feature_meeting_minutes feature_chat_composer)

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
    list(FIND TAVRIN_LONGEST_TESTS ${M_NAME} rank)
    if(rank GREATER_EQUAL 0)
        list(LENGTH TAVRIN_LONGEST_TESTS count)
        math(EXPR cost "(${count} - ${rank}) * 100")
        set_tests_properties(${M_NAME} PROPERTIES COST ${cost})
    endif()
endfunction()

# tavrin_test_paths(<target> <source> NAME="value" ...): definitions whose
# values are absolute paths of this clone (its source or build folder) go on
# the one source that reads them, compiled outside the unity batches. ccache's
# base folder rewrites paths in include options but not inside definitions:
# on the whole target they would make every unit of it miss the cache that a
# build in another folder (CI's clone, a worktree) filled.
function(tavrin_test_paths target source)
    if(NOT TARGET ${target})
        return()
    endif()
    target_sources(${target} PRIVATE ${source})
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY
        COMPILE_DEFINITIONS ${ARGN})
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY
        SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tavrin_add_bench(NAME container [QT_MAIN] SOURCES ... DEPS ...); QT_MAIN links
# bench/qt_benchmark_main.cpp as its main().
function(tavrin_add_bench)
    cmake_parse_arguments(M "QT_MAIN" "NAME" "SOURCES;DEPS" ${ARGN})
    set(target bench_${M_NAME})
    if(M_QT_MAIN)
        # The shared entry point: Google Benchmark inside a QCoreApplication.
        list(APPEND M_SOURCES ${PROJECT_SOURCE_DIR}/bench/qt_benchmark_main.cpp)
    endif()
    add_executable(${target} ${M_SOURCES})
    _tavrin_common(${target})
    target_link_libraries(${target} PRIVATE benchmark::benchmark ${M_DEPS})
endfunction()

# tavrin_find_test_package(<Package> DEBIAN <debian packages> [PROGRAMS <names>])
# Finds a package that only the tests or benchmarks use. A missing one (or a
# program its CMake file imports) stops configuration, naming the Debian
# packages and the command that installs them, instead of CMake's own search
# report or a test tree that silently drops out.
macro(tavrin_find_test_package package)
    cmake_parse_arguments(_tavrin_tp "" "" "DEBIAN;PROGRAMS" ${ARGN})
    set(_tavrin_tp_missing)
    foreach(_tavrin_tp_program ${_tavrin_tp_PROGRAMS})
        find_program(_tavrin_tp_found_${_tavrin_tp_program} ${_tavrin_tp_program})
        if(NOT _tavrin_tp_found_${_tavrin_tp_program})
            list(APPEND _tavrin_tp_missing "the program ${_tavrin_tp_program}")
        endif()
    endforeach()
    if(NOT _tavrin_tp_missing)
        find_package(${package} QUIET)
        if(NOT ${package}_FOUND)
            list(APPEND _tavrin_tp_missing "the CMake package ${package}")
        endif()
    endif()
    if(_tavrin_tp_missing)
        list(JOIN _tavrin_tp_missing ", " _tavrin_tp_text)
        list(JOIN _tavrin_tp_DEBIAN " " _tavrin_tp_debian)
        message(FATAL_ERROR "The tests need ${_tavrin_tp_text}, which is not installed. "
            "Install the Debian packages ${_tavrin_tp_debian} (scripts/setup --test installs "
            "every test package), or configure without the tests and benchmarks "
            "(-DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF, as the app preset does).")
    endif()
endmacro()

# tavrin_subdirectories(a b c): adds each listed folder. A listed folder that
# does not exist, or has no CMakeLists.txt, fails configuration: a misspelt or
# removed module never drops out of the build unnoticed.
macro(tavrin_subdirectories)
    foreach(_tavrin_dir ${ARGN})
        if(NOT IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${_tavrin_dir}")
            message(FATAL_ERROR "tavrin_subdirectories: the listed folder "
                "\"${_tavrin_dir}\" does not exist in ${CMAKE_CURRENT_SOURCE_DIR}; "
                "create it or remove it from the list")
        endif()
        if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_tavrin_dir}/CMakeLists.txt")
            message(FATAL_ERROR "tavrin_subdirectories: the listed folder "
                "\"${_tavrin_dir}\" in ${CMAKE_CURRENT_SOURCE_DIR} has no CMakeLists.txt")
        endif()
        add_subdirectory(${_tavrin_dir})
    endforeach()
endmacro()

# The layering check (docs/architecture.md, "Layers"). Every target defined
# under src/ gets the layer of its folder:
#   core < base_repositories < utils, l10n < shared < features < app
# A target may link its own layer and the layers below; a feature may link
# another feature's domain only, and inside a feature, data and presentation
# each link the feature's domain, never each other. packages/ are libraries of
# our own beside the ladder: any layer may link them, they link nothing of
# src/. tests/, bench/ and manual/ may link anything, and nothing links them.
# The check runs once, after every folder is read, over each target's link
# libraries, and fails configuration listing every forbidden edge.
set(TAVRIN_LAYER_NAMES core base_repositories utils/l10n shared features app)

# Sets <out_kind> (src, packages, tests, none), <out_layer> (index into
# TAVRIN_LAYER_NAMES), <out_feature> and <out_part> for a source folder.
function(_tavrin_classify dir out_kind out_layer out_feature out_part)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    set(kind none)
    set(layer "")
    set(feature "")
    set(part "")
    if(rel MATCHES "^src/core(/|$)")
        set(kind src)
        set(layer 0)
    elseif(rel MATCHES "^src/(base_repositories|error_reporter)(/|$)")
        set(kind src)
        set(layer 1)
    elseif(rel MATCHES "^src/(utils|l10n)(/|$)")
        set(kind src)
        set(layer 2)
    elseif(rel MATCHES "^src/shared(/|$)")
        set(kind src)
        set(layer 3)
    elseif(rel MATCHES "^src/features/([^/]+)/(data|domain|presentation)(/|$)")
        set(kind src)
        set(layer 4)
        set(feature "${CMAKE_MATCH_1}")
        set(part "${CMAKE_MATCH_2}")
    elseif(rel MATCHES "^src/features(/|$)")
        set(kind src)
        set(layer 4)
        set(part "?")
    elseif(rel MATCHES "^src/app(/|$)")
        set(kind src)
        set(layer 5)
    elseif(rel MATCHES "^src(/|$)")
        set(kind src)
        set(layer "?")
    elseif(rel MATCHES "^packages(/|$)")
        set(kind packages)
    elseif(rel MATCHES "^(tests|bench|manual)(/|$)")
        set(kind tests)
    endif()
    set(${out_kind} "${kind}" PARENT_SCOPE)
    set(${out_layer} "${layer}" PARENT_SCOPE)
    set(${out_feature} "${feature}" PARENT_SCOPE)
    set(${out_part} "${part}" PARENT_SCOPE)
endfunction()

function(_tavrin_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _tavrin_collect_targets("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_tavrin_describe target out)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
    _tavrin_classify("${dir}" kind layer feature part)
    if(kind STREQUAL "src" AND NOT layer STREQUAL "?")
        list(GET TAVRIN_LAYER_NAMES ${layer} name)
        if(feature)
            set(name "features: ${feature} ${part}")
        endif()
        set(${out} "${target} (${name}, ${rel})" PARENT_SCOPE)
    else()
        set(${out} "${target} (${kind}, ${rel})" PARENT_SCOPE)
    endif()
endfunction()

function(_tavrin_check_layering)
    _tavrin_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    set(problems)
    foreach(target ${targets})
        get_target_property(dir ${target} SOURCE_DIR)
        _tavrin_classify("${dir}" kind layer feature part)
        if(kind STREQUAL "none" OR kind STREQUAL "tests")
            continue()
        endif()
        _tavrin_describe(${target} from)
        if(layer STREQUAL "?")
            list(APPEND problems "${from}: src/ holds modules only in core, base_repositories, utils, l10n, shared, features or app")
            continue()
        endif()
        if(part STREQUAL "?")
            list(APPEND problems "${from}: a feature's module lives in src/features/<feature>/data, domain or presentation")
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        set(links)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${target} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND links ${interface})
        endif()
        list(REMOVE_DUPLICATES links)
        foreach(link ${links})
            if(link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
                set(link "${CMAKE_MATCH_1}")
            endif()
            if(NOT TARGET "${link}")
                continue()
            endif()
            get_target_property(aliased "${link}" ALIASED_TARGET)
            if(aliased)
                set(link "${aliased}")
            endif()
            get_target_property(imported "${link}" IMPORTED)
            if(imported)
                continue()
            endif()
            get_target_property(to_dir "${link}" SOURCE_DIR)
            _tavrin_classify("${to_dir}" to_kind to_layer to_feature to_part)
            _tavrin_describe(${link} to)
            if(to_kind STREQUAL "tests")
                list(APPEND problems "${from} links ${to}: nothing of src/ or packages/ links tests/ or bench/")
            elseif(kind STREQUAL "packages" AND to_kind STREQUAL "src")
                list(APPEND problems "${from} links ${to}: packages/ link nothing of src/")
            elseif(kind STREQUAL "src" AND to_kind STREQUAL "src" AND NOT to_layer STREQUAL "?")
                if(to_layer GREATER layer)
                    list(APPEND problems "${from} links ${to}, a higher layer (core < base_repositories < utils/l10n < shared < features < app)")
                elseif(feature AND to_feature AND NOT feature STREQUAL to_feature
                        AND NOT to_part STREQUAL "domain")
                    list(APPEND problems "${from} links ${to}: another feature is used only through its domain")
                elseif(feature AND feature STREQUAL to_feature AND NOT part STREQUAL to_part
                        AND NOT to_part STREQUAL "domain")
                    list(APPEND problems "${from} links ${to}: inside a feature, data and presentation link only the domain")
                endif()
            endif()
        endforeach()
    endforeach()
    if(problems)
        list(LENGTH problems count)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "Layering check failed, forbidden links: ${count}\n  ${text}\n"
            "See docs/architecture.md, \"Layers\".")
    endif()
endfunction()

cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _tavrin_check_layering)
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _tavrin_automoc_where_needed)
