# Fails when a source includes a header that its library keeps internal, or one
# of a layer above its own. The layers, from the bottom: text/, files/, values/,
# engine/, then app/ and cli/. values/ includes nothing of the project; the
# engine may include every header of values/ and only the public headers of
# text/ and files/; files/ only public headers of text/; the window and the CLI
# only public headers of any.
#   cmake -DROOT=... -DTEXT_PUBLIC=a.h,b.h -DFILES_PUBLIC=c.h -DVALUES_PUBLIC=d.h
#         -DENGINE_PUBLIC=e.h,f.h -P include_boundaries.cmake
cmake_minimum_required(VERSION 3.22)
string(REPLACE "," ";" textPublic "${TEXT_PUBLIC}")
string(REPLACE "," ";" filesPublic "${FILES_PUBLIC}")
string(REPLACE "," ";" valuesPublic "${VALUES_PUBLIC}")
string(REPLACE "," ";" enginePublic "${ENGINE_PUBLIC}")
set(layers text files values engine app)  # cli stands where app does

set(violations "")
foreach(folder text files values engine app cli)
  set(folderLayer ${folder})
  if(folder STREQUAL "cli")
    set(folderLayer app)
  endif()
  list(FIND layers ${folderLayer} folderRank)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"(text|files|values|engine)/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"((text|files|values|engine)/[^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" library "${header}")
      get_filename_component(name "${header}" NAME)
      if(library STREQUAL folder)
        continue()
      endif()
      file(RELATIVE_PATH shown "${ROOT}" "${source}")
      list(FIND layers ${library} libraryRank)
      if(folder STREQUAL "values")
        string(APPEND violations "\n  ${shown} includes ${header}, but values/ includes nothing of the project")
      elseif(libraryRank GREATER folderRank)
        string(APPEND violations "\n  ${shown} includes ${header}, from a layer above ${folder}/")
      elseif(folder STREQUAL "engine" AND library STREQUAL "values")
        continue()
      elseif(NOT name IN_LIST ${library}Public)
        string(APPEND violations "\n  ${shown} includes ${header}, which ${library}/ keeps internal")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "includes across the bounds of the layers:${violations}")
endif()
