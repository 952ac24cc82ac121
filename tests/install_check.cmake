# Installs the build into a scratch prefix and checks what a player gets:
# both programs in bin/, which answer --version with the project's version
# and --help without a terminal, and both manual pages in section 6 with the
# same version in their headers. The package's own layout (games/, gzipped
# pages) stays out of a plain install.
# -DBUILD=<build dir> -DPREFIX=<scratch prefix> -DVERSION=<project version>
string(REPLACE "." "\\." version_re "${VERSION}")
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
  foreach(f games share/man/man6/${game}.6.gz share/doc)
    if(EXISTS "${PREFIX}/${f}")
      message(FATAL_ERROR "a package-only file in a plain install: ${f}")
    endif()
  endforeach()
  execute_process(COMMAND "${PREFIX}/bin/${game}" --version OUTPUT_VARIABLE out RESULT_VARIABLE rc
                  INPUT_FILE /dev/null)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${game} ${VERSION}\n")
    message(FATAL_ERROR "${game} --version gave ${rc}: '${out}', not '${game} ${VERSION}'")
  endif()
  execute_process(COMMAND "${PREFIX}/bin/${game}" --help OUTPUT_VARIABLE out RESULT_VARIABLE rc
                  INPUT_FILE /dev/null)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "Usage: ${game}")
    message(FATAL_ERROR "${game} --help gave ${rc}: '${out}'")
  endif()
  file(STRINGS "${PREFIX}/share/man/man6/${game}.6" header LIMIT_COUNT 1)
  string(TOUPPER "${game}" upper)
  if(NOT header MATCHES "^\\.TH ${upper} 6 \"[^\"]+\" \"${game} ${version_re}\" \"Games\"$")
    message(FATAL_ERROR "${game}.6 header is '${header}', not for version ${VERSION}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
