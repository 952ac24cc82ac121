# header_fact(VAR HEADER REGEX): sets VAR to the first group REGEX matches in
# HEADER, a header of the console core, and reconfigures when it changes, so
# that a fact the page's JavaScript needs too is written once, in C++.
function(header_fact var header regex)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(READ ${header} text)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${header} no longer says what ${var} reads from it (${regex})")
  endif()
  string(REPLACE "'" "" value "${CMAKE_MATCH_1}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()
