# Makes the Debian package from this build as a maintainer would
# (cpack -G DEB), has lintian judge it, then unpacks it and checks that the
# programs, the manual pages and the changelog all carry the package's
# version and that the copyright file carries LICENSE's terms.
# Any lintian error or warning fails; so do lintian's hardening notes, which
# it reports only as information (bind-now, fortified calls), and a program
# without the stack protector, which lintian does not look for.
# -DBUILD=<build dir> -DOUT=<scratch dir> -DCPACK=<cpack> -DVERSION=<project
# version> -DLICENSE=<LICENSE file>

# checked(<output variable> <command>...): runs the command, fails with its
# output when it fails.
function(checked out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${rc}):\n${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# first_line(<output variable> <gzipped file>)
function(first_line out file)
  checked(text gzip -dc "${file}")
  string(REGEX MATCH "^[^\n]*" line "${text}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

string(REPLACE "." "\\." version_re "${VERSION}")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT}" --config "${BUILD}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${rc}):\n${text}")
endif()
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages, not one: ${debs}\n${text}")
endif()

checked(fields dpkg-deb --field "${debs}" Package Version Section Depends)
if(NOT fields MATCHES "Version: ${version_re}\n" OR NOT fields MATCHES "Section: games\n")
  message(FATAL_ERROR "the package's fields are not version ${VERSION} in games:\n${fields}")
endif()
# SDL is loaded at run time, which the library scan cannot see.
if(NOT fields MATCHES "Depends: [^\n]*libsdl2-2\.0-0" OR NOT fields MATCHES "Depends: [^\n]*libncursesw")
  message(FATAL_ERROR "the package does not depend on SDL and ncurses:\n${fields}")
endif()

execute_process(COMMAND lintian --display-info --fail-on error,warning --tag-display-limit 0 "${debs}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE tags ERROR_VARIABLE problems)
message(STATUS "lintian (exit status ${rc}):\n${tags}${problems}")
if(NOT rc EQUAL 0 OR tags MATCHES "(^|\n)[EW]: " OR tags MATCHES "hardening-")
  message(FATAL_ERROR "lintian refuses the package")
endif()

set(root "${OUT}/root")
checked(ignored dpkg-deb -x "${debs}" "${root}")
if(EXISTS "${root}/usr/bin")
  message(FATAL_ERROR "the package puts programs in /usr/bin; games belong in /usr/games")
endif()
foreach(game voyzen cardelo)
  set(program "${root}/usr/games/${game}")
  execute_process(COMMAND "${program}" --version OUTPUT_VARIABLE out RESULT_VARIABLE rc INPUT_FILE /dev/null)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${game} ${VERSION}\n")
    message(FATAL_ERROR "the packaged ${game} --version gave ${rc}: '${out}', not '${game} ${VERSION}'")
  endif()
  checked(symbols readelf --wide --dyn-syms "${program}")
  if(NOT symbols MATCHES "__stack_chk_fail")
    message(FATAL_ERROR "the packaged ${game} was built without the stack protector")
  endif()
  first_line(header "${root}/usr/share/man/man6/${game}.6.gz")
  if(NOT header MATCHES "^\\.TH [A-Z]+ 6 \"[^\"]+\" \"${game} ${version_re}\"")
    message(FATAL_ERROR "the packaged ${game}.6 header is '${header}', not for version ${VERSION}")
  endif()
endforeach()

set(doc "${root}/usr/share/doc/voyzen-cardelo")
first_line(entry "${doc}/changelog.gz")
if(NOT entry MATCHES "^voyzen-cardelo \\(${version_re}\\) ")
  message(FATAL_ERROR "the changelog's newest entry is '${entry}', not version ${VERSION}")
endif()

# The copyright file's licence paragraph holds every line of LICENSE's
# terms, indented by one space, and its copyright line.
file(READ "${doc}/copyright" copyright)
file(STRINGS "${LICENSE}" lines)
set(in_terms OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holders "${CMAKE_MATCH_1}")
    string(FIND "${copyright}" "\nCopyright: ${holders}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the copyright file does not name '${holders}'")
    endif()
    set(in_terms ON)
  elseif(in_terms AND NOT line STREQUAL "")
    string(FIND "${copyright}" "\n ${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the copyright file lacks the licence line '${line}'")
    endif()
  endif()
endforeach()
if(NOT in_terms)
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
file(REMOVE_RECURSE "${OUT}")
