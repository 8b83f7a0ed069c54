file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/data")
file(WRITE "${HOME_DIR}/data/Tavrin" "not a folder")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TAVRIN_QUIT_AFTER_START=1
        HOME=${HOME_DIR} XDG_DATA_HOME=${HOME_DIR}/data XDG_CONFIG_HOME=${HOME_DIR}/config
        ${TAVRIN} --env ${ENV_FILE}
    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_VARIABLE output TIMEOUT 30)
if(code EQUAL 0)
    message(FATAL_ERROR "tavrin started without its preferences store")
endif()
if(NOT errors MATCHES "tavrin: cannot open the preferences store")
    message(FATAL_ERROR "no clear message on the console: ${errors}")
endif()
if(output MATCHES "window limits")
    message(FATAL_ERROR "a window was shown: ${output}")
endif()
