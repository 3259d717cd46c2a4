# Every layer and every kernel folder is an object library, so that one folder can be
# compiled on its own (`ninja zk_lines`) while the shared library takes all of them.
# Sources are picked up by folder: adding a file needs no edit here.

set(ZUMBRA_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/include)

# g++ marks some template statics of the standard headers as "unique" symbols, and a library
# holding one is never unmapped: dlclose would not run the unload hook. We keep our own
# statics out of inline functions, so the flag costs nothing here.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-gnu-unique ZUMBRA_HAS_NO_GNU_UNIQUE)
# Nobody interposes the library's own exported functions, so calls between them inside the
# library may go direct and be inlined, as calls to hidden ones are (the inner loops of the
# distances call exported members of the vector, segment and triangle classes).
check_cxx_compiler_flag(-fno-semantic-interposition ZUMBRA_HAS_NO_SEMANTIC_INTERPOSITION)

include(${CMAKE_CURRENT_LIST_DIR}/ZumbraLayerOrder.cmake)

# What a layer's sources see: a tree of links in the build folder holding the public headers
# and the private source headers of that layer and of the layers below it, and nothing else,
# so that a source reaching up to a higher layer does not compile. Folders are linked whole:
# a file added to a layer is seen without a new configure.
function(zumbra_stage_layer index out_dir)
  set(_stage ${PROJECT_BINARY_DIR}/layers/${index})
  file(REMOVE_RECURSE ${_stage})
  file(MAKE_DIRECTORY ${_stage}/include/zumbra/suite ${_stage}/src/suite)
  file(CREATE_LINK ${ZUMBRA_INCLUDE_DIR}/zumbra/export.h ${_stage}/include/zumbra/export.h SYMBOLIC)
  foreach(_k RANGE ${index})
    list(GET ZUMBRA_LAYERS ${_k} _layer)
    if(_layer STREQUAL "suite/base")
      file(GLOB _suite_root CONFIGURE_DEPENDS ${ZUMBRA_INCLUDE_DIR}/zumbra/suite/*.h)
      foreach(_h IN LISTS _suite_root)
        get_filename_component(_n ${_h} NAME)
        file(CREATE_LINK ${_h} ${_stage}/include/zumbra/suite/${_n} SYMBOLIC)
      endforeach()
    endif()
    file(CREATE_LINK ${ZUMBRA_INCLUDE_DIR}/zumbra/${_layer} ${_stage}/include/zumbra/${_layer} SYMBOLIC)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${_layer} ${_stage}/src/${_layer} SYMBOLIC)
    if(NOT _layer MATCHES "/")
      file(CREATE_LINK ${ZUMBRA_INCLUDE_DIR}/zumbra/${_layer}.h ${_stage}/include/zumbra/${_layer}.h
        SYMBOLIC)
    endif()
  endforeach()
  set(${out_dir} ${_stage} PARENT_SCOPE)
endfunction()

# One object library per layer, built against its staged view and linked to the layer below it
# (which brings the layers under that one).
set(_below "")
foreach(_index RANGE 0 999)
  list(LENGTH ZUMBRA_LAYERS _count)
  if(_index EQUAL _count)
    break()
  endif()
  list(GET ZUMBRA_LAYERS ${_index} _layer)
  string(REPLACE "suite/" "" _short ${_layer})
  list(LENGTH ZUMBRA_STANDIN_LAYERS _standins)
  if(_index LESS _standins)
    set(_name qz_${_short})
  else()
    set(_name zk_${_short})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${_layer}/*.cpp)
  if(NOT _sources)
    continue()
  endif()
  zumbra_stage_layer(${_index} _stage)
  add_library(${_name} OBJECT ${_sources})
  target_include_directories(${_name} PRIVATE ${_stage}/include ${_stage}/src)
  target_compile_definitions(${_name} PRIVATE ZUMBRA_BUILDING)
  if(ZUMBRA_HAS_NO_GNU_UNIQUE)
    target_compile_options(${_name} PRIVATE -fno-gnu-unique)
  endif()
  if(ZUMBRA_HAS_NO_SEMANTIC_INTERPOSITION)
    target_compile_options(${_name} PRIVATE -fno-semantic-interposition)
  endif()
  if(_below)
    target_link_libraries(${_name} PRIVATE ${_below})
  endif()
  set(_below ${_name})
  set_property(GLOBAL APPEND PROPERTY ZUMBRA_OBJECT_LIBS ${_name})
endforeach()
if(TARGET qz_base)
  target_link_libraries(qz_base PRIVATE pugixml::pugixml)
endif()

get_property(_objlibs GLOBAL PROPERTY ZUMBRA_OBJECT_LIBS)
# Development aid: ZUMBRA_DEV_LAYERS="qz_platform;qz_base" links only those object libraries
# into the shared library, so one layer can be tested while another is being written.
set(ZUMBRA_DEV_LAYERS "" CACHE STRING "Object libraries to link (empty: all)")
if(ZUMBRA_DEV_LAYERS)
  set(_objlibs ${ZUMBRA_DEV_LAYERS})
endif()
add_library(zumbra SHARED)
add_library(zumbra::zumbra ALIAS zumbra)
foreach(_lib IN LISTS _objlibs)
  target_sources(zumbra PRIVATE $<TARGET_OBJECTS:${_lib}>)
endforeach()
target_include_directories(zumbra PUBLIC
  $<BUILD_INTERFACE:${ZUMBRA_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(zumbra PUBLIC cxx_std_20)
target_link_libraries(zumbra PRIVATE pugixml::pugixml ${CMAKE_DL_LIBS})
set_target_properties(zumbra PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  LINKER_LANGUAGE CXX)
