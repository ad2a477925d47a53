# The browser build: the same sources compiled by Emscripten against the libraries
# scripts/web/setup.sh built for wasm into DRAWFIX_WEB_PREFIX. No ICU (built-in
# plural and line-break rules), no threads (work runs at once), the browser's own
# fetch for downloads. The page, its script, the wasm and the data bundle go to
# the build folder; scripts/web/build.sh drives it.
set(DRAWFIX_WEB_PREFIX "" CACHE PATH "Where scripts/web/setup.sh installed the wasm libraries")
set(DRAWFIX_WEB_BUNDLE "" CACHE PATH "Folder of the files the game loads at run time, packed into the page's data")
if(NOT DRAWFIX_WEB_PREFIX OR NOT EXISTS ${DRAWFIX_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "DRAWFIX_WEB_PREFIX must name the libraries of scripts/web/setup.sh")
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -Wno-deprecated-experimental-coroutine
  -fexceptions)
# No libpng either: images are read with stb (src/engine/web/StbImage.cpp).
add_compile_definitions(DRAWFIX_NO_ICU=1 DRAWFIX_NO_THREADS=1 DRAWFIX_NO_SYMMETRIC_TRANSFER=1 DRAWFIX_HAVE_SDL=1
  DRAWFIX_NO_LIBPNG=1)

set(WEB_SRC)
foreach(dir src/engine src/sdk src/game src/app)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND WEB_SRC ${found})
endforeach()
# Replaced in the browser: the ICMP check and the blocking download.
list(FILTER WEB_SRC EXCLUDE REGEX "/src/game/publisher/IcmpEcho\\.cpp$|/src/sdk/HttpFetch\\.cpp$")

add_library(drawfix_web_sqlite STATIC ${DRAWFIX_WEB_PREFIX}/sqlite/sqlite3.c)
# One thread, no shared memory: the write-ahead log keeps its index in the heap under
# an exclusive lock, which only this page holds. The files live in memory; what makes
# them last is the copy to the browser's storage after each frame that wrote (no fsync).
target_compile_definitions(drawfix_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_DEFAULT_LOCKING_MODE=1 SQLITE_NO_SYNC
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(drawfix_web_sqlite PRIVATE -w)
target_include_directories(drawfix_web_sqlite PUBLIC ${DRAWFIX_WEB_PREFIX}/sqlite)

add_executable(drawfix ${WEB_SRC})
target_include_directories(drawfix PRIVATE src ${DRAWFIX_WEB_PREFIX}/include ${DRAWFIX_WEB_PREFIX}/include/SDL2)
target_compile_definitions(drawfix PRIVATE DRAWFIX_SOURCE_ASSETS="/assets")
target_link_libraries(drawfix PRIVATE drawfix_web_sqlite ${DRAWFIX_WEB_PREFIX}/lib/libSDL2_ttf.a
  ${DRAWFIX_WEB_PREFIX}/lib/libfreetype.a ${DRAWFIX_WEB_PREFIX}/lib/libSDL2.a)
if(DRAWFIX_PCH)
  target_precompile_headers(drawfix PRIVATE <algorithm> <cmath> <filesystem> <functional> <map> <memory>
    <optional> <string> <vector> <nlohmann/json.hpp>)
endif()
set_target_properties(drawfix PROPERTIES SUFFIX ".html")
set(web_link
  -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  # The game's loop stays a loop: each frame hands the browser back its thread.
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain,addRunDependency,removeRunDependency]
  # SDL2 calls these from its JavaScript: the first resumes sound on the first touch.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/engine/web/library-functions.json
  -sEXIT_RUNTIME=0 -sENVIRONMENT=web -sMINIFY_HTML=0 --profiling-funcs --shell-file ${CMAKE_SOURCE_DIR}/src/engine/web/shell.html)
if(DRAWFIX_WEB_BUNDLE)
  # The data bundle, LZ4-compressed inside the package and unpacked on demand.
  list(APPEND web_link --preload-file ${DRAWFIX_WEB_BUNDLE}@/ -sLZ4=1)
endif()
target_link_options(drawfix PRIVATE ${web_link})
set_property(TARGET drawfix APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/web/shell.html)
# The judge's table, for the test that the browser's verdicts are the desktop's.
include(${CMAKE_SOURCE_DIR}/tests/web/judge.cmake)
