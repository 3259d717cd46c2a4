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

function(zumbra_object_library name folder)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_library(${name} OBJECT ${_sources})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${ZUMBRA_INCLUDE_DIR}>
    PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE ZUMBRA_BUILDING)
  if(ZUMBRA_HAS_NO_GNU_UNIQUE)
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
  if(ZUMBRA_HAS_NO_SEMANTIC_INTERPOSITION)
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZUMBRA_OBJECT_LIBS ${name})
endfunction()

# Layers below the kernel: the stand-ins for the platform and the two sibling libraries.
zumbra_object_library(qz_platform src/platform)
zumbra_object_library(qz_base src/suite/base)
zumbra_object_library(qz_planix src/suite/planix)
if(TARGET qz_base)
  target_link_libraries(qz_base PRIVATE pugixml::pugixml)
endif()

# The kernel, one folder per family.
set(ZUMBRA_FAMILIES module linalg discrete frames lines triangles circles solvers interfaces batch)
foreach(_family IN LISTS ZUMBRA_FAMILIES)
  zumbra_object_library(zk_${_family} src/${_family})
endforeach()

# The batch family spreads its rows over oneTBB's threads (Debian's libtbb-dev).
find_package(TBB REQUIRED)
if(TARGET zk_batch)
  target_link_libraries(zk_batch PRIVATE TBB::tbb)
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
target_link_libraries(zumbra PRIVATE pugixml::pugixml TBB::tbb ${CMAKE_DL_LIBS})
set_target_properties(zumbra PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  LINKER_LANGUAGE CXX)
