# With no audio server to reach there is no input device: the harness seeds
# its minute, then stops with exit status 1 and one line that says why,
# leaving no recording file behind (a hang or a crash is not this refusal).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
        PULSE_SERVER=unix:${WORK_DIR}/no-audio-server TMPDIR=${WORK_DIR}
        ${HARNESS} --seconds 1 ${WORK_DIR}/data
    RESULT_VARIABLE code ERROR_VARIABLE errors OUTPUT_VARIABLE output TIMEOUT 120)
if(NOT code STREQUAL "1")
    message(FATAL_ERROR "expected exit status 1, got '${code}': ${errors}")
endif()
if(NOT errors MATCHES "(^|\n)tavrin_live_recording_harness: error: could not record: no input device\n$")
    message(FATAL_ERROR "the last line does not say there is no input device: ${errors}")
endif()
if(NOT output MATCHES "\nminute manual-minute-[0-9a-f]+ \\(event manual-event-[0-9a-f]+\\) for user manual-user\n")
    message(FATAL_ERROR "no minute was seeded: ${output}")
endif()
if(output MATCHES "recording |draft |wav ")
    message(FATAL_ERROR "a recording was reported: ${output}")
endif()
file(GLOB recordings "${WORK_DIR}/data/meeting_recordings/*")
if(recordings)
    message(FATAL_ERROR "files were left in the recordings folder: ${recordings}")
endif()
if(NOT EXISTS "${WORK_DIR}/data/app_database.sqlite")
    message(FATAL_ERROR "the database was not opened in the given folder")
endif()
