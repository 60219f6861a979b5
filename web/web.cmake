# The browser build, included by the top CMakeLists.txt under emcmake (see
# scripts/web). It needs a native build for what is made at build time:
#   VZ_NATIVE_BUILD  the native build folder (the generated level table)
#   VZ_WEB_DEPS      the unpacked libogg and libvorbis sources
# and writes the page into ${CMAKE_BINARY_DIR}/site (the pack is added by
# scripts/web).
enable_language(C)
set(VZ_NATIVE_BUILD "" CACHE PATH "the native build folder")
set(VZ_WEB_DEPS "" CACHE PATH "the libogg and libvorbis sources")
if(NOT EXISTS ${VZ_NATIVE_BUILD}/generated/level_table.cpp)
  message(FATAL_ERROR "VZ_NATIVE_BUILD must be a built native build folder (see scripts/web)")
endif()
file(GLOB VZ_OGG_DIR LIST_DIRECTORIES true ${VZ_WEB_DEPS}/libogg-*)
file(GLOB VZ_VORBIS_DIR LIST_DIRECTORIES true ${VZ_WEB_DEPS}/libvorbis-*)
if(NOT VZ_OGG_DIR OR NOT VZ_VORBIS_DIR)
  message(FATAL_ERROR "VZ_WEB_DEPS must hold the libogg and libvorbis sources (see scripts/web)")
endif()

# libogg and libvorbis from their sources, as the browser has neither. The
# one header their configure script would write: ogg's integer types
# (written only when it changes, so that configuring again rebuilds nothing).
set(VZ_OGG_CONFIG ${CMAKE_BINARY_DIR}/ogg-config)
string(CONCAT VZ_OGG_TYPES
  "#ifndef __CONFIG_TYPES_H__\n#define __CONFIG_TYPES_H__\n#include <stdint.h>\n"
  "typedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\n"
  "typedef int32_t ogg_int32_t;\ntypedef uint32_t ogg_uint32_t;\n"
  "typedef int64_t ogg_int64_t;\ntypedef uint64_t ogg_uint64_t;\n#endif\n")
file(CONFIGURE OUTPUT ${VZ_OGG_CONFIG}/ogg/config_types.h CONTENT "${VZ_OGG_TYPES}" @ONLY)
file(GLOB VZ_VORBIS_SOURCES ${VZ_VORBIS_DIR}/lib/*.c)
list(FILTER VZ_VORBIS_SOURCES EXCLUDE REGEX "/(barkmel|psytune|tone|vorbisenc)\\.c$")
add_library(vzvorbis STATIC ${VZ_OGG_DIR}/src/bitwise.c ${VZ_OGG_DIR}/src/framing.c ${VZ_VORBIS_SOURCES})
target_include_directories(vzvorbis PUBLIC ${VZ_OGG_CONFIG} ${VZ_OGG_DIR}/include ${VZ_VORBIS_DIR}/include
  PRIVATE ${VZ_VORBIS_DIR}/lib)
target_compile_options(vzvorbis PRIVATE -w -O2)
# GCC-only pragmas (the compositor's optimisation hints) mean nothing to clang.
add_compile_options(-Wno-unknown-pragmas)

# The game: the headless and web back-ends (the desktop's needs SDL and
# libpng), and the level table of the native build.
set(VZ_BACKENDS headless web)
set(VZ_PLATFORM_LIBS vzvorbis)
set(VZ_LEVEL_TABLE_SOURCE ${VZ_NATIVE_BUILD}/generated/level_table.cpp)

# The page around the game, once the top file has made its executable.
function(vz_web_game)
set(VZ_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(varko-zeel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VZ_SITE})
# The game runs from the browser's animation callback (emscripten's main
# loop): nothing in it waits, so it needs no Asyncify.
target_link_options(varko-zeel PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -lidbfs.js -sEXPORTED_RUNTIME_METHODS=[FS,callMain]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free] -sINVOKE_RUN=0
  --pre-js ${PROJECT_SOURCE_DIR}/web/page.js)
set_property(TARGET varko-zeel APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/page.js)
# The page around it: its HTML, the app manifest and the icons (the service
# worker is stamped with the files' hash by scripts/web, once the pack is made).
add_custom_command(TARGET varko-zeel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${VZ_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest ${VZ_SITE}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/dist/net.varkozeel.varko_zeel.svg ${VZ_SITE}/favicon.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/dist/icons/192.png ${VZ_SITE}/icon-192.png
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/dist/icons/512.png ${VZ_SITE}/icon-512.png
  VERBATIM)
endfunction()
