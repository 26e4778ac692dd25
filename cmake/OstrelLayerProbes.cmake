# The layer rules hold in the build itself: a test compiles one small source per row with the
# include path of a layer's own sources. A header of a folder the layer may not include must not be found; a header of
# a folder it may include must compile (so the forbidden rows fail for the right reason).
# Each probe includes the first header of the other folder, whatever its name is today.
set(ostrel_layer_probes
    # layer     other folder   expected
    "platform   core           missing"
    "core       store          missing"
    "core       device         missing"
    "store      cloud          missing"
    "store      device         missing"
    "cloud      files          missing"
    "cloud      device         found"
    "device     store          found"
    "device     cloud          missing"
    "files      app            missing"
    "app        cli            missing"
    "app        ui             missing"
    "cli        ui             missing"
    "sim        device         missing"
    "sim        store          missing"
    "sim        core           found"
    "files      store          found"
    "app        files          found"
    "cli        app            found")

set(probe_dir ${CMAKE_BINARY_DIR}/layer-probes)
set(probe_targets)
foreach(row ${ostrel_layer_probes})
  string(REGEX REPLACE " +" ";" row "${row}")
  list(GET row 0 layer)
  list(GET row 1 other)
  list(GET row 2 expected)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${other}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  set(name layer_probe_${layer}_${other})
  file(CONFIGURE OUTPUT ${probe_dir}/${name}.cpp CONTENT "#include \"${header}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${probe_dir}/${name}.cpp)
  # Exactly what the layer's own sources see: its include path, with its PRIVATE links'.
  ostrel_layer_target(${layer} lib)
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
  add_dependencies(${name} ${lib})
  list(APPEND probe_targets "${name}:${expected}:${header}")
endforeach()

add_test(NAME layer_rules_hold_in_the_build
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DPROBES=${probe_targets}"
                 -P ${CMAKE_SOURCE_DIR}/cmake/RunLayerProbes.cmake)
# It runs the build tool in this build tree: alone, not beside another test that does.
set_tests_properties(layer_rules_hold_in_the_build PROPERTIES LABELS unit TIMEOUT 300
                     RESOURCE_LOCK build_tree)
