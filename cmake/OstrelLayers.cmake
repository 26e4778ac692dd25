# The layers of the program as the build sees them. Each folder is one static library whose only
# include path is its own "view": a folder in the build tree holding one symbolic link, named
# after the source folder, to that folder. A library sees its own headers ("device/X.h") and the
# views of the libraries it links; the source root itself is on no include path, so a header of
# a folder the library does not link (an upward include) is not found and does not compile.
#
# The table below is the one list of what each folder may include. scripts/check-layers.sh reads
# the same lines from this file, so keep one rule per line in this form:
#   ostrel_layer_rule(<folder> <folders it may include>... [Qt])

set(OSTREL_LAYER_FOLDERS "")
macro(ostrel_layer_rule folder)
  list(APPEND OSTREL_LAYER_FOLDERS ${folder})
  set(OSTREL_LAYER_MAY_${folder} ${ARGN})
endmacro()

# Below the user-interface line: no Qt.
ostrel_layer_rule(platform)
ostrel_layer_rule(core platform)
ostrel_layer_rule(store core platform)
# The cloud session fills the same device fields, status record and event list as the USB link.
ostrel_layer_rule(cloud device store core platform)
ostrel_layer_rule(device store core platform)
ostrel_layer_rule(files store cloud device core platform)
ostrel_layer_rule(discovery/protocol core platform)
ostrel_layer_rule(app files device store cloud core platform)
# The simulated device is outside the core: it shares only the helpers.
ostrel_layer_rule(sim core)
# The simulated relay shares the cipher and the key material with the tool, nothing of its session.
ostrel_layer_rule(relaysim cloud core platform)
# The front ends.
ostrel_layer_rule(cli app files device store cloud core platform)
ostrel_layer_rule(ui app files device store cloud core platform Qt)
# linkSCOUT's window shares the Qt form of the event loop port with the tool's window.
ostrel_layer_rule(discovery/app discovery/protocol discovery/sim core platform ui Qt)
# The discovery responder for tests and demos.
ostrel_layer_rule(discovery/sim discovery/protocol core platform)
# Beside the layers: the icon drawing tool, and the fakes and fixtures shared by the tests.
ostrel_layer_rule(icons Qt)
ostrel_layer_rule(tests/support app files device store cloud core platform)
# Tests, benchmarks and fuzz harnesses see what they test plus tests/support (as "support/X.h"):
# tests/<folder> and bench/<folder> follow the rule of <folder>; these see more than one folder.
ostrel_layer_rule(bench/transfer app files device store cloud core platform support)
ostrel_layer_rule(bench/history files store cloud device core platform support)
ostrel_layer_rule(fuzz sim relaysim files device store cloud core platform support discovery/protocol discovery/sim)
ostrel_layer_rule(tests/discovery discovery/app discovery/protocol discovery/sim core platform ui support Qt)

# The library of a folder: ostrel_<folder>, a slash becoming an underscore.
function(ostrel_layer_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} ostrel_${name} PARENT_SCOPE)
endfunction()

# Makes <build>/include/<target>/<prefix> a symbolic link to <source>/<folder> and adds it as
# the target's PUBLIC include path, so "<prefix>/X.h" names <folder>/X.h and nothing else.
function(ostrel_include_view target folder prefix)
  set(view ${CMAKE_BINARY_DIR}/include/${target})
  set(link ${view}/${prefix})
  set(source ${CMAKE_SOURCE_DIR}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL source)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT EXISTS ${link})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${view})
endfunction()

# Links <target> against <scope> dependencies: folder names (checked against the rule of
# <folder>, mapped to their ostrel_ library) or imported targets (Qt6:: only where the rule
# says Qt).
function(ostrel_layer_link target folder)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  set(allowed ${OSTREL_LAYER_MAY_${folder}})
  foreach(scope PUBLIC PRIVATE)
    foreach(dep ${L_${scope}})
      if(dep MATCHES "::")
        if(dep MATCHES "^Qt6::" AND NOT "Qt" IN_LIST allowed)
          message(FATAL_ERROR "${folder}/ may not use Qt (cmake/OstrelLayers.cmake)")
        endif()
        target_link_libraries(${target} ${scope} ${dep})
      elseif(dep STREQUAL folder OR dep IN_LIST allowed)
        ostrel_layer_target(${dep} lib)
        target_link_libraries(${target} ${scope} ${lib})
      else()
        string(REPLACE ";" " " allowed_text "${allowed}")
        message(FATAL_ERROR "${folder}/ may not use ${dep}/: its rule allows '${allowed_text}' "
                            "(cmake/OstrelLayers.cmake)")
      endif()
    endforeach()
  endforeach()
endfunction()

# ostrel_layer(<folder> [SOURCES ...] [PUBLIC deps...] [PRIVATE deps...])
# The static library of a layer folder, from the folder's *.cpp and those of its FEATURES
# subfolders (main.cpp is a program's, not the library's) unless SOURCES names them. A feature
# subfolder is part of its layer: the same rule, the same library. PUBLIC: what the folder's
# headers include (the users of the library see it too); PRIVATE: what only its .cpp files
# include.
function(ostrel_layer folder)
  cmake_parse_arguments(L "" "" "SOURCES;FEATURES;PUBLIC;PRIVATE" ${ARGN})
  if(NOT folder IN_LIST OSTREL_LAYER_FOLDERS)
    message(FATAL_ERROR "${folder}/ has no rule in cmake/OstrelLayers.cmake")
  endif()
  if(NOT L_SOURCES)
    file(GLOB L_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(REMOVE_ITEM L_SOURCES ${CMAKE_SOURCE_DIR}/${folder}/main.cpp)
    foreach(feature ${L_FEATURES})
      file(GLOB feature_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/${feature}/*.cpp)
      list(APPEND L_SOURCES ${feature_sources})
    endforeach()
  endif()
  ostrel_layer_target(${folder} target)
  add_library(${target} STATIC ${L_SOURCES})
  ostrel_include_view(${target} ${folder} ${folder})
  ostrel_layer_link(${target} ${folder} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# ostrel_layer_program(<name> <folder> SOURCES ... [USES deps...])
# A program of a layer folder: its own library plus what its sources include, by the same rule.
function(ostrel_layer_program name folder)
  cmake_parse_arguments(P "" "" "SOURCES;USES" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OSTREL_PROGRAM_DIR})
  ostrel_layer_link(${name} ${folder} PRIVATE ${folder} ${P_USES})
endfunction()
