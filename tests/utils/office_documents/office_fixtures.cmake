# The Office fixtures: made once per build folder by make_office_fixtures.py
# (python-docx, openpyxl, msoffcrypto-tool, LibreOffice), before the tests that
# read them. Include after the test target is made; pass its name.
set(TAVRIN_OFFICE_FIXTURE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/make_office_fixtures.py")
set(TAVRIN_OFFICE_FIXTURE_SOURCE "${CMAKE_CURRENT_LIST_DIR}/office_fixtures.cpp")
set(TAVRIN_OFFICE_FIXTURE_DIR "${CMAKE_BINARY_DIR}/test-output/office_fixtures")
set(TAVRIN_OFFICE_PYTHON "/usr/bin/python3" CACHE FILEPATH
    "The Python with Debian's python3-docx, python3-openpyxl and python3-msoffcrypto-tool")

function(tavrin_use_office_fixtures test_name)
    if(NOT TARGET tavrin_${test_name}_test)
        return()
    endif()
    tavrin_test_paths(tavrin_${test_name}_test "${TAVRIN_OFFICE_FIXTURE_SOURCE}"
        TAVRIN_OFFICE_FIXTURE_SCRIPT="${TAVRIN_OFFICE_FIXTURE_SCRIPT}"
        TAVRIN_OFFICE_FIXTURE_DIR="${TAVRIN_OFFICE_FIXTURE_DIR}"
        TAVRIN_OFFICE_PYTHON="${TAVRIN_OFFICE_PYTHON}")
    get_property(made GLOBAL PROPERTY TAVRIN_OFFICE_FIXTURES_MADE)
    if(NOT made)
        set_property(GLOBAL PROPERTY TAVRIN_OFFICE_FIXTURES_MADE TRUE)
        add_test(NAME office_fixtures
            COMMAND "${TAVRIN_OFFICE_PYTHON}" "${TAVRIN_OFFICE_FIXTURE_SCRIPT}"
                    "${TAVRIN_OFFICE_FIXTURE_DIR}")
        set_tests_properties(office_fixtures PROPERTIES FIXTURES_SETUP office_fixtures)
    endif()
    set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED office_fixtures)
endfunction()
