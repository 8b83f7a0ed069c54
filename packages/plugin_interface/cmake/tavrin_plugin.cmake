# Targets of the plug-in boundary and the plug-in libraries. They are plain C++
# (no Qt) so that the same lists build natively and with the mingw-w64 cross
# toolchain.

# Cache variables: the functions below run in the callers' directories.
set(TAVRIN_PLUGIN_WARNINGS
    -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
    -Woverloaded-virtual -Wsuggest-override CACHE INTERNAL "")

# The folder that holds packages/, so includes read "plugin_interface/x.h".
get_filename_component(_tavrin_packages_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(TAVRIN_PACKAGES_DIR "${_tavrin_packages_dir}" CACHE INTERNAL "")

function(tavrin_plugin_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE ${TAVRIN_PLUGIN_WARNINGS})
    if(TAVRIN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_include_directories(${target} PUBLIC "${TAVRIN_PACKAGES_DIR}")
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# tavrin_add_plugin_library(NAME faultbook_plugin EXPORT FaultbookPluginCApiRegisterWithRegistrar
#     EXPORT_SOURCES ... SOURCES ...
#     WINDOWS_SOURCES ... LINUX_SOURCES ... WINDOWS_LIBS ... LINUX_LIBS ...)
# Makes <NAME>_core (a static library of everything but the export, for tests)
# and the shared library <NAME>, whose only export is its registration function.
function(tavrin_add_plugin_library)
    cmake_parse_arguments(P "" "NAME;EXPORT"
        "EXPORT_SOURCES;SOURCES;WINDOWS_SOURCES;LINUX_SOURCES;WINDOWS_LIBS;LINUX_LIBS" ${ARGN})
    set(core ${P_NAME}_core)
    if(WIN32)
        add_library(${core} STATIC ${P_SOURCES} ${P_WINDOWS_SOURCES})
        target_link_libraries(${core} PUBLIC tavrin_plugin_interface tavrin_plugin_system ${P_WINDOWS_LIBS})
    else()
        add_library(${core} STATIC ${P_SOURCES} ${P_LINUX_SOURCES})
        target_link_libraries(${core} PUBLIC tavrin_plugin_interface tavrin_plugin_system ${P_LINUX_LIBS})
    endif()
    tavrin_plugin_target_defaults(${core})

    add_library(${P_NAME} SHARED ${P_EXPORT_SOURCES})
    tavrin_plugin_target_defaults(${P_NAME})
    target_link_libraries(${P_NAME} PRIVATE ${core})
    if(WIN32)
        # One self-contained DLL: no mingw runtime DLLs beside it.
        set_target_properties(${P_NAME} PROPERTIES PREFIX "" IMPORT_PREFIX "")
        target_link_options(${P_NAME} PRIVATE -static -static-libgcc -static-libstdc++)
    else()
        # All four beside each other, where PluginHost::loadPluginsFrom looks.
        set_target_properties(${P_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/plugins")
        # The registration function alone: template code from the standard
        # headers would otherwise be exported too.
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${P_NAME}.map")
        file(WRITE "${script}" "{\n  global: ${P_EXPORT};\n  local: *;\n};\n")
        target_link_options(${P_NAME} PRIVATE "-Wl,--version-script=${script}")
        # Clang leaves a shared library's sanitizer calls to the program's
        # runtime, so only other builds can ask for every symbol resolved.
        if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize="))
            target_link_options(${P_NAME} PRIVATE -Wl,--no-undefined)
        endif()
        set_target_properties(${P_NAME} PROPERTIES LINK_DEPENDS "${script}")
    endif()
endfunction()
