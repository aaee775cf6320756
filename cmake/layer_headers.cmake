# Each layer's library exposes a staged folder that holds links to that layer's
# top-level headers only, so an include that climbs a layer, reaches a sibling or
# names text/internal finds nothing and the build stops there. Includes keep the
# form "layer/name.h" ("layer/folder/name.h" for the SUBFOLDERS named, where a
# front end groups its files by window); a new header is staged again through
# CONFIGURE_DEPENDS.
function(quorvel_layer_headers target layer)
  cmake_parse_arguments(ARG "" "" "SUBFOLDERS" ${ARGN})
  set(staged ${PROJECT_BINARY_DIR}/layer_include/${layer})
  file(REMOVE_RECURSE ${staged})
  foreach(folder IN ITEMS "." ${ARG_SUBFOLDERS})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/${folder}/*.h)
    file(MAKE_DIRECTORY ${staged}/${layer}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${staged}/${layer}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${staged})
endfunction()
