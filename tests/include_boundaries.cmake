# Fails when a source includes a header that its library keeps internal: the
# file layer and the engine may include only the public headers of the libraries
# below them, the window and the CLI only public headers of any.
#   cmake -DROOT=... -DTEXT_PUBLIC=a.h,b.h -DFILES_PUBLIC=c.h -DENGINE_PUBLIC=d.h,e.h
#         -P include_boundaries.cmake
cmake_minimum_required(VERSION 3.22)
string(REPLACE "," ";" textPublic "${TEXT_PUBLIC}")
string(REPLACE "," ";" filesPublic "${FILES_PUBLIC}")
string(REPLACE "," ";" enginePublic "${ENGINE_PUBLIC}")

set(violations "")
foreach(folder files engine app cli)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"(text|files|engine)/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"((text|files|engine)/[^\"]+)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" library "${header}")
      get_filename_component(name "${header}" NAME)
      if(library STREQUAL folder)
        continue()
      endif()
      set(allowed ${${library}Public})
      if(NOT name IN_LIST allowed)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(APPEND violations "\n  ${shown} includes ${header}, which ${library}/ keeps internal")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "internal headers included from outside their library:${violations}")
endif()
