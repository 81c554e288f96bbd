# Layer tables: one text file per layered tree, read by the build and by the layer test
# (scripts/check_layers.py, which documents the format).
#   layer <name>: <folder> [<folder>...]   the folders (relative to the tree) that form a layer;
#                                          the longest matching folder decides a file's layer
#   allow <name>: <layer> [<layer>...]     the lower layers a layer may include and link
#   tests <name>: tests                    the layer of the modules' tests (the build ignores it)
# Layers are listed lowest first.

# mv_read_layer_table(<table> <prefix>)
# Sets <prefix>_LAYERS (names, lowest first), <prefix>_FOLDERS_<layer> and <prefix>_ALLOW_<layer>.
function(mv_read_layer_table table prefix)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^(layer|allow|tests) +([a-z_]+) *:(.*)$")
      message(FATAL_ERROR "${table}: cannot read \"${line}\"")
    endif()
    set(kind ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    string(STRIP "${CMAKE_MATCH_3}" values)
    separate_arguments(values UNIX_COMMAND "${values}")
    if(kind STREQUAL "layer")
      list(APPEND names ${name})
      set(${prefix}_FOLDERS_${name} ${values} PARENT_SCOPE)
    elseif(kind STREQUAL "allow")
      set(${prefix}_ALLOW_${name} ${values} PARENT_SCOPE)
    endif()
  endforeach()
  set(${prefix}_LAYERS ${names} PARENT_SCOPE)
endfunction()

# mv_layer_of(<out> <prefix> <relative path>): the layer whose folder is the longest prefix of
# the path, or "" when none is.
function(mv_layer_of out prefix path)
  set(best "")
  set(best_length 0)
  foreach(layer IN LISTS ${prefix}_LAYERS)
    foreach(folder IN LISTS ${prefix}_FOLDERS_${layer})
      string(LENGTH "${folder}" length)
      if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
        set(best ${layer})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
