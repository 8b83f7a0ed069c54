# Starts tavrin with ENV_FILE (written from ENV_TEXT first when given) and
# expects exit status 2 with EXPECTED on the console, and no window.
if(DEFINED ENV_TEXT)
    file(WRITE "${ENV_FILE}" "${ENV_TEXT}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TAVRIN_QUIT_AFTER_START=1
        ${TAVRIN} --env ${ENV_FILE}
    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_VARIABLE output TIMEOUT 30)
if(NOT code STREQUAL "2")
    message(FATAL_ERROR "exit status ${code}, not 2: ${errors}")
endif()
if(NOT errors MATCHES "${EXPECTED}")
    message(FATAL_ERROR "the console does not say \"${EXPECTED}\": ${errors}")
endif()
if(output MATCHES "window limits")
    message(FATAL_ERROR "a window was shown: ${output}")
endif()
