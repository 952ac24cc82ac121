# Installs the build into a scratch prefix and checks what a player gets:
# both programs, which answer --version and --help without a terminal, and
# both manual pages in section 6.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(game voyzen cardelo)
  foreach(f bin/${game} share/man/man6/${game}.6)
    if(NOT EXISTS "${PREFIX}/${f}")
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  execute_process(COMMAND "${PREFIX}/bin/${game}" --version OUTPUT_VARIABLE out RESULT_VARIABLE rc
                  INPUT_FILE /dev/null)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^${game} [0-9]+\\.[0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "${game} --version gave ${rc}: '${out}'")
  endif()
  execute_process(COMMAND "${PREFIX}/bin/${game}" --help OUTPUT_VARIABLE out RESULT_VARIABLE rc
                  INPUT_FILE /dev/null)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "Usage: ${game}")
    message(FATAL_ERROR "${game} --help gave ${rc}: '${out}'")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
