# Checks that the folders depend one way: a source may include only its own layer or lower ones.
#   cmake -DSOURCE_DIR=<checkout> -P scripts/check-includes.cmake
# Prints every offending line as FILE:LINE: include "X" (layer ...) and fails when there is one.
#
# Layers, lowest first:
#   0 engine/core               plain data every layer shares (pattern model, voice types, strict XML)
#   1 sound, groove             voices and samples; the groove generator and MIDI files
#   2 storage                   folders, kits, presets, settings (may use sound's naming)
#   3 engine                    the GUI-less engine: components, effects, state, render
#   4 engine/plugin             the plug-in adapter over the engine
#   5 widgets   6 lessons   7 editor   8 app
# tools/render is a GUI-less program: it may include layers 0 to 3 and its own folder. Tests, the
# benchmark and other tools may include anything. Sound and groove are siblings: neither includes
# the other.

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The layer of a path relative to the checkout, or -1 for a place the rule does not cover.
function(layer_of path out)
  set(layer -1)
  if(path MATCHES "^engine/core/")
    set(layer 0)
  elseif(path MATCHES "^(sound|groove)/")
    set(layer 1)
  elseif(path MATCHES "^storage/")
    set(layer 2)
  elseif(path MATCHES "^engine/plugin/")
    set(layer 4)
  elseif(path MATCHES "^engine/")
    set(layer 3)
  elseif(path MATCHES "^widgets/")
    set(layer 5)
  elseif(path MATCHES "^lessons/")
    set(layer 6)
  elseif(path MATCHES "^editor/")
    set(layer 7)
  elseif(path MATCHES "^app/")
    set(layer 8)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

function(top_folder path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  set(${out} "${top}" PARENT_SCOPE)
endfunction()

set(ours engine sound groove storage widgets lessons editor app tools bench tests resources)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp"
  "${SOURCE_DIR}/sound/*.h" "${SOURCE_DIR}/sound/*.cpp"
  "${SOURCE_DIR}/groove/*.h" "${SOURCE_DIR}/groove/*.cpp"
  "${SOURCE_DIR}/storage/*.h" "${SOURCE_DIR}/storage/*.cpp"
  "${SOURCE_DIR}/widgets/*.h" "${SOURCE_DIR}/widgets/*.cpp"
  "${SOURCE_DIR}/lessons/*.h" "${SOURCE_DIR}/lessons/*.cpp"
  "${SOURCE_DIR}/editor/*.h" "${SOURCE_DIR}/editor/*.cpp"
  "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
  "${SOURCE_DIR}/tools/render/*.h" "${SOURCE_DIR}/tools/render/*.cpp")

set(offences 0)
set(checked 0)
foreach(source IN LISTS sources)
  layer_of("${source}" from)
  top_folder("${source}" fromTop)
  file(STRINGS "${SOURCE_DIR}/${source}" lines)
  set(lineNumber 0)
  foreach(line IN LISTS lines)
    math(EXPR lineNumber "${lineNumber} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    top_folder("${target}" targetTop)
    if(NOT targetTop IN_LIST ours OR target STREQUAL targetTop)
      continue()   # the framework, the standard library, generated headers
    endif()
    math(EXPR checked "${checked} + 1")
    layer_of("${target}" to)

    set(why "")
    if(source MATCHES "^tools/render/")
      if(NOT target MATCHES "^tools/render/" AND (to LESS 0 OR to GREATER 3))
        set(why "the render tool may include only the GUI-less layers")
      endif()
    elseif(to LESS 0)
      set(why "no layer may include ${targetTop}/")
    elseif(to GREATER from)
      set(why "layer ${from} includes layer ${to}")
    elseif(to EQUAL 1 AND from EQUAL 1 AND NOT fromTop STREQUAL targetTop)
      set(why "sound and groove do not include each other")
    endif()

    if(why)
      message("${source}:${lineNumber}: #include \"${target}\": ${why}")
      math(EXPR offences "${offences} + 1")
    endif()
  endforeach()
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "${offences} include(s) against the direction of the layers")
endif()
message(STATUS "${checked} includes of our own folders, all in the direction of the layers")
