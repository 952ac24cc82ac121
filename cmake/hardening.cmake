# Debian's hardening, for every build, so the programs the tests run are the
# ones the package ships: position-independent executables, a relocation
# table made read-only and bound at start (full RELRO, bind-now), the stack
# protector, and libc's checked calls. _FORTIFY_SOURCE needs optimisation and
# stays out of the sanitizer builds, where it would shadow their own checks.
# The browser build's linker knows none of this.
if(EMSCRIPTEN)
  return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)
if(NOT GAMES_SANITIZE AND NOT GAMES_FUZZ)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
