# Makes one program's manual page with help2man from its --help and --version, after checking
# that both succeed (help2man would make a page of an error message as well):
#   cmake -DHELP2MAN=... -DPROGRAM=exe [-DEMULATOR="cmd args"] -DNAME="one line"
#         -DINCLUDE=sections.h2m -DOUTPUT=page.1 -P man_page.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
foreach(option IN ITEMS --help --version)
  execute_process(COMMAND ${emulator} ${PROGRAM} ${option} RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${option} ended with ${status}: no manual page")
  endif()
endforeach()
string(STRIP "${EMULATOR} ${PROGRAM}" command)
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name=${NAME} --include=${INCLUDE} --output=${OUTPUT} ${command}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
