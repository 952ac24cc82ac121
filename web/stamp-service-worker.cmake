# Writes the site's service worker from its template: the build's version,
# made from the names and contents of every file it keeps, and each file's
# SHA-256, so a new build is a new worker and the old cache is never mixed
# with new files.
#
#   cmake -DSITE=dir -DTEMPLATE=service-worker.js.in -DOUTPUT=dir/service-worker.js
#         -DFILES=index.html,page.js,... -P stamp-service-worker.cmake
foreach(var SITE TEMPLATE OUTPUT FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stamp-service-worker.cmake needs -D${var}=...")
  endif()
endforeach()

string(REPLACE "," ";" FILES "${FILES}")
set(entries "")
set(listing "")
list(SORT FILES)
foreach(name ${FILES})
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "the site has no ${name}")
  endif()
  file(SHA256 ${SITE}/${name} digest)
  list(APPEND entries "\n  ['${name}', '${digest}']")
  string(APPEND listing "${name} ${digest}\n")
endforeach()
list(JOIN entries "," SITE_FILES)
set(SITE_FILES "[${SITE_FILES},\n]")
string(SHA256 build "${listing}")
string(SUBSTRING ${build} 0 16 SITE_BUILD)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
