# cadenzo_layer_includes(SRC_DIR): gives every target defined below SRC_DIR the include
# path its layer allows, and fails when a target links a library of a layer that
# SRC_DIR/layers.txt does not let it use.
#
# A target's own folder is reachable only through an include root in the build tree that
# holds a link to that one folder (root/audio/readers -> src/audio/readers), so
# "audio/readers/wav_header.h" still names the header. A library gives its root to what
# links it, so a target sees the folders of the libraries it links, directly or through
# their headers, and no other: the compiler refuses an include of any other folder.
# Together with the link check below, what a target sees stays within the layers the
# table lets it reach; which of those a file may include by name is the include check's
# (CheckLayers.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/LayerTable.cmake)

function(cadenzo_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    cadenzo_targets_below("${sub}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(cadenzo_layer_includes src_dir)
  cadenzo_read_layers("${src_dir}/layers.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${src_dir}/layers.txt")
  cadenzo_targets_below("${src_dir}" targets)
  set(failures "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder "${src_dir}" "${dir}")
    string(REPLACE "/" "." name "${folder}")
    set(root "${CMAKE_CURRENT_BINARY_DIR}/include_roots/${name}")
    if(NOT IS_SYMLINK "${root}/${folder}")
      get_filename_component(parent "${root}/${folder}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      file(CREATE_LINK "${dir}" "${root}/${folder}" SYMBOLIC)
    endif()
    # A library's headers are its users' too; a program or module keeps its own.
    if(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$")
      target_include_directories(${target} PUBLIC "${root}")
    else()
      target_include_directories(${target} PRIVATE "${root}")
    endif()

    cadenzo_layer_of("${folder}" from)
    if(NOT from IN_LIST CADENZO_LAYERS)
      string(APPEND failures "  ${target} (${folder}): ${from} has no line in layers.txt\n")
      continue()
    endif()
    string(REPLACE "/" "_" key "${from}")
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    list(TRANSFORM interface_links REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
    set(libs ${links} ${interface_links})
    list(REMOVE_DUPLICATES libs)
    foreach(lib IN LISTS libs)
      if(NOT lib IN_LIST targets)
        continue()  # a system library: no layer of ours
      endif()
      get_target_property(lib_dir ${lib} SOURCE_DIR)
      file(RELATIVE_PATH lib_folder "${src_dir}" "${lib_dir}")
      cadenzo_layer_of("${lib_folder}" to)
      if(NOT to IN_LIST CADENZO_LAYER_USES_${key})
        string(APPEND failures "  ${target} links ${lib}, but ${from} may not use ${to}\n")
      endif()
    endforeach()
  endforeach()
  if(failures)
    message(FATAL_ERROR "Links that layers.txt does not allow:\n${failures}")
  endif()
endfunction()
