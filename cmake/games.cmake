# Games and front ends, each declared once.
#
# A front end that makes a program of every game registers the function that
# makes one, before the games are declared:
#   add_frontend(FUNCTION)
# FUNCTION(game main) is then called for each game, with the game's main.cpp;
# the program links ${game}_game, the front end's library (which defines
# console::play) and project_version.
#
# A game, in its own folder:
#   add_game(NAME SUMMARY "one line" KEYS Y=89 N=78 ... 0-9 Enter=13 SOURCES files...)
# makes the library NAME_game of SOURCES (the game's own code, which sees only
# the console core), the header NAME/game_info.h that main.cpp passes to
# console::play (the name, the version and the summary --help prints), and a
# program in every front end registered. The summary and the keys (every key
# the game asks for, as LABEL=CODE or 0-9 for the digits: the page's touch
# keys) stay on the library as GAME_SUMMARY and GAME_KEYS, and the global
# property GAMES lists the games, for whatever else each game needs (the
# page's pages).

function(add_frontend function)
  # A game declared before would have no program of this front end.
  get_property(declared GLOBAL PROPERTY GAMES)
  if(declared)
    message(FATAL_ERROR "add_frontend(${function}) comes after add_game(${declared}): front ends are added first")
  endif()
  set_property(GLOBAL APPEND PROPERTY GAMES_FRONTENDS ${function})
endfunction()

function(add_game game)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SUMMARY" "KEYS;SOURCES")
  if(NOT arg_SUMMARY OR NOT arg_SOURCES)
    message(FATAL_ERROR "add_game(${game}) needs a SUMMARY and SOURCES")
  endif()
  # The summary goes into a C++ string and into the page's HTML as it is.
  if(arg_SUMMARY MATCHES "[\"\\\\<>&]")
    message(FATAL_ERROR "add_game(${game}): the summary must be plain text")
  endif()

  add_library(${game}_game ${arg_SOURCES})
  target_include_directories(${game}_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${game}_game PUBLIC console)
  set_target_properties(${game}_game PROPERTIES GAME_SUMMARY "${arg_SUMMARY}" GAME_KEYS "${arg_KEYS}")

  # Beside project/version.h, on project_version's include path.
  set(GAME ${game})
  set(SUMMARY ${arg_SUMMARY})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/game_info.h.in ${PROJECT_BINARY_DIR}/generated/${game}/game_info.h @ONLY)

  set_property(GLOBAL APPEND PROPERTY GAMES ${game})
  get_property(frontends GLOBAL PROPERTY GAMES_FRONTENDS)
  foreach(make_program IN LISTS frontends)
    cmake_language(CALL ${make_program} ${game} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  endforeach()
endfunction()
