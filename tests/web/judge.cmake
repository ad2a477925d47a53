# drawfix_judge_table: the judge's verdicts over the compiled levels, as one table. The desktop
# build links the judge's library; the browser build compiles the same sources for node (files
# read straight from the disk), so tests/web/judge.py can run both and compare their tables.
set(DRAWFIX_JUDGE_TABLE_MAIN ${CMAKE_SOURCE_DIR}/tests/web/judge_table.cpp)
if(EMSCRIPTEN)
  add_executable(drawfix_judge_table ${DRAWFIX_JUDGE_TABLE_MAIN} ${CMAKE_SOURCE_DIR}/src/game/judge/LineJudge.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/Image.cpp ${CMAKE_SOURCE_DIR}/src/engine/web/StbImage.cpp)
  target_include_directories(drawfix_judge_table PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR} ${DRAWFIX_WEB_PREFIX}/include)
  target_link_options(drawfix_judge_table PRIVATE -fexceptions -sENVIRONMENT=node -sNODERAWFS=1
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    # The wasm inside the script: this emcc would fetch a separate file with node's fetch, which takes no path.
    -sSINGLE_FILE=1)
else()
  add_executable(drawfix_judge_table ${DRAWFIX_JUDGE_TABLE_MAIN})
  target_link_libraries(drawfix_judge_table PRIVATE drawfix_judge)
  target_include_directories(drawfix_judge_table PRIVATE ${CMAKE_SOURCE_DIR})
  # The same sources for a CPU with fused multiply-add, which the project's flags must keep unused.
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-mfma DRAWFIX_HAVE_MFMA)
  if(DRAWFIX_HAVE_MFMA)
    add_executable(drawfix_judge_table_fma ${DRAWFIX_JUDGE_TABLE_MAIN} ${CMAKE_SOURCE_DIR}/src/game/judge/LineJudge.cpp
      ${CMAKE_SOURCE_DIR}/src/engine/Image.cpp)
    target_include_directories(drawfix_judge_table_fma PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
    target_compile_options(drawfix_judge_table_fma PRIVATE -mfma)
    target_link_libraries(drawfix_judge_table_fma PRIVATE nlohmann_json::nlohmann_json stb PNG::PNG)
  endif()
endif()
