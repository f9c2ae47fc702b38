# Runs the program once as CASE says and checks its status and what it printed.
if(CASE STREQUAL "without_display")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          --unset=QT_QPA_PLATFORM ${PROGRAM}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "status ${status}, expected 1; stderr: ${err}")
  endif()
  string(REGEX MATCHALL "\n" ends "${err}")
  list(LENGTH ends lines)
  if(NOT lines EQUAL 1 OR NOT err MATCHES "needs a graphical display" OR NOT out STREQUAL "")
    message(FATAL_ERROR "expected one line saying a display is needed, got: ${out}${err}")
  endif()
elseif(CASE STREQUAL "offscreen")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                          MORVANE_EXIT_AFTER_FIRST_PAINT=1
                          LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp ${PROGRAM}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "status ${status}, expected 0; output: ${out}${err}")
  endif()
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
