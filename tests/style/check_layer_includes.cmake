# cmake -DCADENZO_SOURCE_DIR=DIR -DGENERATOR=G -DCXX=COMPILER -P check_layer_includes.cmake
# Configures and builds the fixture tree layer_includes/ with the build's layer rules
# (cmake/LayerIncludes.cmake): as it stands it builds; where low includes high's header
# the compiler cannot find it; where low links high the configuration names the link.
# Each case builds in a folder of its own under the temporary folder.
cmake_minimum_required(VERSION 3.25)
set(fixture ${CMAKE_CURRENT_LIST_DIR}/layer_includes)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 8 tag)
set(work "${tmp}/cadenzo-layer-includes-${tag}")

# case name | option set | what fails (none, configure or build) | the message expected
set(cases
  "as it stands||none|"
  "low includes high's header|-DLOW_INCLUDES_HIGH=ON|build|fatal error: [^\n]*high/high\\.h"
  "low links high|-DLOW_LINKS_HIGH=ON|configure|fixture_low links fixture_high, but low may not use high")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 option)
  list(GET fields 2 fails)
  list(GET fields 3 expected)
  string(MAKE_C_IDENTIFIER "${name}" dir)
  set(dir "${work}/${dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${dir} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
      -DCADENZO_SOURCE_DIR=${CADENZO_SOURCE_DIR} ${option}
    RESULT_VARIABLE configure_result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(failed none)
  if(NOT configure_result EQUAL 0)
    set(failed configure)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}
      RESULT_VARIABLE build_result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT build_result EQUAL 0)
      set(failed build)
    endif()
  endif()
  if(NOT failed STREQUAL fails)
    string(APPEND failures "${name}: expected to fail at ${fails}, failed at ${failed}:\n${output}\n")
  elseif(expected AND NOT output MATCHES "${expected}")
    string(APPEND failures "${name}: failed without \"${expected}\":\n${output}\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
