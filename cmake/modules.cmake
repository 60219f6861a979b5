# The game's modules, one static library each, whose includes the compiler
# holds to the layers of src/README.md.
#
# A module's sources never see src/ as a whole. Each library gets an include
# folder of its own in the build tree, holding one forwarding header per
# public header of the module under its usual name ("game/state.h"); the
# libraries that may use the module link it and so see that folder, and no
# other library does. The module's private headers go into a second folder
# that only the module itself (and its own tests) sees. An include of a
# header the layers do not allow is then "No such file" at compile time,
# and a call of a function the module may not reach has no declaration.
#
#   vz_module(NAME SOURCES files... [PUBLIC_HEADERS names... | PRIVATE_HEADERS names...]
#             [DOORS door=header,header...] [EXTRA_HEADERS path=name...]
#             [DEPS libraries...] [LIBS targets...])
#
# NAME is the folder under src/ (its *.h files are the module's headers,
# public unless named in PRIVATE_HEADERS or DOORS; with PUBLIC_HEADERS, only
# those are, and a new header is private until listed); EXTRA_HEADERS adds public
# headers from elsewhere under src/ ("varko_zeel.h=varko_zeel.h"). A door is
# a header meant for a few users only: it gets a header-only library of its
# own, vz<NAME>_<door>, that those users link besides vz<NAME>. DEPS are the
# libraries (without the vz) it may include and call, LIBS the outside
# libraries it uses; both are linked PRIVATE, so that nothing reaches a
# module's dependencies through it. The library is vz<NAME>;
# VZ_PRIVATE_INCLUDE_<NAME> names the folder of its private headers, for its
# tests.

set(VZ_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Writes a forwarding header for each "source=name" pair into root (only
# where it changed, so that configuring again rebuilds nothing) and removes
# any other header left there by an earlier configure.
function(vz_header_root root)
  set(wanted "")
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 src)
    list(GET parts 1 name)
    list(APPEND wanted ${root}/${name})
    file(CONFIGURE OUTPUT ${root}/${name} CONTENT
      "// Made by the build (cmake/modules.cmake): ${name} for the modules that may use it.\n#pragma once\n#include \"${src}\"\n"
      @ONLY)
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(f ${present})
    if(NOT f IN_LIST wanted)
      file(REMOVE ${f})
    endif()
  endforeach()
endfunction()

function(vz_module name)
  cmake_parse_arguments(PARSE_ARGV 1 M "" "" "SOURCES;PUBLIC_HEADERS;PRIVATE_HEADERS;DOORS;EXTRA_HEADERS;DEPS;LIBS")
  set(dir ${PROJECT_SOURCE_DIR}/src/${name})
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(public "")
  set(private "")
  set(doors "")
  set(door_headers "")
  foreach(door ${M_DOORS})
    string(REPLACE "=" ";" parts "${door}")
    list(GET parts 0 door_name)
    list(GET parts 1 door_list)
    string(REPLACE "," ";" door_list "${door_list}")
    list(APPEND doors ${door_name})
    set(door_${door_name} "")
    foreach(base ${door_list})
      list(APPEND door_${door_name} "${dir}/${base}=${name}/${base}")
      list(APPEND door_headers ${base})
    endforeach()
  endforeach()
  foreach(h ${headers})
    get_filename_component(base ${h} NAME)
    if(base IN_LIST door_headers)
      # The module itself sees its doors like its private headers.
      list(APPEND private "${h}=${name}/${base}")
      list(REMOVE_ITEM door_headers ${base})
    elseif(base IN_LIST M_PRIVATE_HEADERS)
      list(APPEND private "${h}=${name}/${base}")
      list(REMOVE_ITEM M_PRIVATE_HEADERS ${base})
    elseif(M_PUBLIC_HEADERS AND NOT base IN_LIST M_PUBLIC_HEADERS)
      list(APPEND private "${h}=${name}/${base}")
    else()
      list(APPEND public "${h}=${name}/${base}")
    endif()
  endforeach()
  if(M_PRIVATE_HEADERS OR door_headers)
    message(FATAL_ERROR "vz_module(${name}): no such header: ${M_PRIVATE_HEADERS} ${door_headers}")
  endif()
  foreach(pair ${M_EXTRA_HEADERS})
    list(APPEND public "${PROJECT_SOURCE_DIR}/src/${pair}")
  endforeach()
  # What the layering test reads (vz_layers_manifest).
  set_property(GLOBAL APPEND PROPERTY VZ_MODULES ${name})
  set_property(GLOBAL PROPERTY VZ_DEPS_${name} ${M_DEPS})
  foreach(pair ${public})
    string(REGEX REPLACE "^.*=" "" h "${pair}")
    set_property(GLOBAL APPEND PROPERTY VZ_HEADERS "${name} ${h}")
  endforeach()
  foreach(pair ${private})
    string(REGEX REPLACE "^.*=" "" h "${pair}")
    set_property(GLOBAL APPEND PROPERTY VZ_HEADERS "${name}-private ${h}")
  endforeach()
  vz_header_root(${VZ_INCLUDE_ROOT}/${name} ${public})
  vz_header_root(${VZ_INCLUDE_ROOT}/${name}-private ${private})

  add_library(vz${name} STATIC ${M_SOURCES})
  target_include_directories(vz${name}
    PUBLIC ${VZ_INCLUDE_ROOT}/${name}
    PRIVATE ${VZ_INCLUDE_ROOT}/${name}-private)
  foreach(dep ${M_DEPS})
    target_link_libraries(vz${name} PRIVATE vz${dep})
  endforeach()
  target_link_libraries(vz${name} PRIVATE ${M_LIBS})
  foreach(door ${doors})
    vz_header_root(${VZ_INCLUDE_ROOT}/${name}-${door} ${door_${door}})
    add_library(vz${name}_${door} INTERFACE)
    target_include_directories(vz${name}_${door} INTERFACE ${VZ_INCLUDE_ROOT}/${name}-${door})
    target_link_libraries(vz${name}_${door} INTERFACE vz${name})
    set_property(GLOBAL PROPERTY VZ_DEPS_${name}_${door} ${name})
    foreach(pair ${door_${door}})
      string(REGEX REPLACE "^.*=" "" h "${pair}")
      set_property(GLOBAL APPEND PROPERTY VZ_HEADERS "${name}_${door} ${h}")
    endforeach()
  endforeach()
  set(VZ_PRIVATE_INCLUDE_${name} ${VZ_INCLUDE_ROOT}/${name}-private PARENT_SCOPE)
endfunction()

# Writes ${CMAKE_BINARY_DIR}/layers.manifest for tests/scripts/layering.sh:
#   compiler PATH                    the C++ compiler of the build
#   header LIBRARY NAME              every header, and the library it is of
#                                    (MODULE-private: the module's own)
#   user NAME ARCHIVE INCLUDES REACH a module (or a program: vz_layers_manifest
#                                    PROGRAM target deps...) with its archive,
#                                    its include folders and the libraries it
#                                    may include and call: itself and its DEPS
#   defines NAME DEFINITIONS         a module's compile definitions
# (lists are comma-separated).
function(vz_layers_manifest)
  cmake_parse_arguments(PARSE_ARGV 0 L "" "" "PROGRAM")
  get_property(headers GLOBAL PROPERTY VZ_HEADERS)
  get_property(modules GLOBAL PROPERTY VZ_MODULES)
  set(text "compiler ${CMAKE_CXX_COMPILER}\n")
  foreach(h ${headers})
    string(APPEND text "header ${h}\n")
  endforeach()
  foreach(m ${modules})
    get_property(reach GLOBAL PROPERTY VZ_DEPS_${m})
    list(JOIN reach "," reach)
    string(APPEND text "user ${m} $<TARGET_FILE:vz${m}> $<JOIN:$<TARGET_PROPERTY:vz${m},INCLUDE_DIRECTORIES>,$<COMMA>> ${m}-private,${m},${reach}\n")
    string(APPEND text "defines ${m} $<JOIN:$<TARGET_PROPERTY:vz${m},COMPILE_DEFINITIONS>,$<COMMA>>\n")
  endforeach()
  if(L_PROGRAM)
    list(POP_FRONT L_PROGRAM target)
    list(JOIN L_PROGRAM "," reach)
    string(APPEND text "user ${target} - $<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,$<COMMA>> ${reach}\n")
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.manifest CONTENT "${text}")
endfunction()
