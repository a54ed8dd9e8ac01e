# Gives a Windows program the manifest cmake/long_paths.manifest, compiled in
# as a resource by the resource compiler (mingw's windres).
if(WIN32)
  enable_language(RC)
  set(QUILVEX_LONG_PATHS_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/long_paths.manifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/long_paths.rc.in
                 ${CMAKE_BINARY_DIR}/long_paths.rc @ONLY)
endif()

function(quilvex_add_manifest target)
  if(WIN32)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/long_paths.rc)
    # windres reads the manifest at build time: a change to it rebuilds the resource.
    set_property(SOURCE ${CMAKE_BINARY_DIR}/long_paths.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${QUILVEX_LONG_PATHS_MANIFEST})
  endif()
endfunction()
