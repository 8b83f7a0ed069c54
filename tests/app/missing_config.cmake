# A start without its configuration stops with exit status 2 and says why; a
# crash or any other failure is not this refusal.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
        HOME=${HOME_DIR} XDG_DATA_HOME=${HOME_DIR}/data XDG_CONFIG_HOME=${HOME_DIR}/config
        ${TAVRIN} --env ${ENV_FILE}
    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_VARIABLE output TIMEOUT 30)
if(NOT code STREQUAL "2")
    message(FATAL_ERROR "expected exit status 2, got '${code}': ${errors}")
endif()
if(NOT errors MATCHES "tavrin: configuration file not found: [^\n]*no-such\\.env\n")
    message(FATAL_ERROR "the missing file is not named on the console: ${errors}")
endif()
if(NOT errors MATCHES "tavrin: give the configuration with --env PATH")
    message(FATAL_ERROR "no hint how to give the configuration: ${errors}")
endif()
if(output MATCHES "window limits")
    message(FATAL_ERROR "a window was shown: ${output}")
endif()
