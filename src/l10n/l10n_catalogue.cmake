# tavrin_generate_catalogue(OUT_DIR dir FILES a.json b.json ... [SAMPLES] OUTPUTS var)
# Compiles catalogue files into C++ under <dir>/l10n/ at build time (headers are
# included as "l10n/..."; add <dir> to the include path). The generator checks
# the files and fails the build with one "error: file: key: ..." line per
# problem. <var> receives the generated sources.

# Debian's interpreter (the package the build lists) before any wrapper that
# comes earlier in PATH: the generator runs on every catalogue change.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "python3 for build-time generators")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAVRIN_CATALOGUE_GENERATOR "${CMAKE_CURRENT_LIST_DIR}/generate_catalogue.py"
    CACHE INTERNAL "The text catalogue generator")
set(TAVRIN_PYTHON3 "${Python3_EXECUTABLE}" CACHE INTERNAL "python3, for build-time generators")

function(tavrin_generate_catalogue)
    cmake_parse_arguments(C "SAMPLES" "OUT_DIR;OUTPUTS" "FILES" ${ARGN})
    set(dir "${C_OUT_DIR}/l10n")
    set(outputs
        "${dir}/app_localizations_texts.h"
        "${dir}/app_localizations_en.h" "${dir}/app_localizations_en.cpp"
        "${dir}/app_localizations_my.h" "${dir}/app_localizations_my.cpp"
        "${dir}/service_error_texts.h" "${dir}/service_error_texts.cpp")
    set(extra)
    if(C_SAMPLES)
        list(APPEND outputs "${dir}/catalogue_samples.cpp")
        set(extra --samples)
    endif()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND "${TAVRIN_PYTHON3}" "${TAVRIN_CATALOGUE_GENERATOR}"
                --out-dir "${dir}" --root "${PROJECT_SOURCE_DIR}" ${extra} ${C_FILES}
        DEPENDS "${TAVRIN_CATALOGUE_GENERATOR}" ${C_FILES}
        COMMENT "Compiling the text catalogue into ${dir}"
        VERBATIM)
    set(${C_OUTPUTS} ${outputs} PARENT_SCOPE)
endfunction()
