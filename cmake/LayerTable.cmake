# The layer table, src/layers.txt, read for the include check and for the build.

# cadenzo_layer_of(PATH OUT): the layer a path inside src/ answers to, platform/<service>
# or else its first folder.
function(cadenzo_layer_of path out)
  string(REGEX MATCH "^platform/[^/]+" layer "${path}")
  if(NOT layer)
    string(REGEX MATCH "^[^/]+" layer "${path}")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# cadenzo_read_layers(FILE): sets CADENZO_LAYERS to the layers of the table and, for
# each, CADENZO_LAYER_USES_<layer, / as _> to the layer itself and the layers it may use.
function(cadenzo_read_layers file)
  file(STRINGS "${file}" lines)
  set(layers "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z_/]+):(.*)$")
      message(FATAL_ERROR "layers: cannot read the line \"${line}\" of ${file}")
    endif()
    set(layer "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" uses)
    string(REPLACE " " ";" uses "${uses}")
    list(APPEND layers "${layer}")
    string(REPLACE "/" "_" key "${layer}")
    set(CADENZO_LAYER_USES_${key} "${layer};${uses}" PARENT_SCOPE)
  endforeach()
  set(CADENZO_LAYERS "${layers}" PARENT_SCOPE)
endfunction()
