# cmake -DSOURCE_DIR=src [-DSTAMP=FILE] -P CheckLayers.cmake
# Holds every #include "..." of the sources below SOURCE_DIR against SOURCE_DIR/layers.txt
# and fails naming each include the table does not allow. Writes STAMP when all pass.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)
cadenzo_read_layers("${SOURCE_DIR}/layers.txt")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.c")
set(failures "")
foreach(source IN LISTS sources)
  cadenzo_layer_of("${source}" from)
  if(NOT from IN_LIST CADENZO_LAYERS)
    string(APPEND failures "  ${source}: its folder ${from} has no line in layers.txt\n")
    continue()
  endif()
  string(REPLACE "/" "_" key "${from}")
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${include}")
    if(NOT header MATCHES "/")
      continue()  # a header beside the file, in its own folder
    endif()
    cadenzo_layer_of("${header}" to)
    if(NOT to IN_LIST CADENZO_LAYER_USES_${key})
      string(APPEND failures "  ${source}: includes \"${header}\", but ${from} may not use ${to}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  # The heading stays short: CMake wraps a long first line, and the test looks for it whole.
  message(FATAL_ERROR "Includes that layers.txt does not allow:\n${failures}  (layers.txt in ${SOURCE_DIR})\n")
endif()
list(LENGTH sources count)
message(STATUS "layers: ${count} sources keep to layers.txt")
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
