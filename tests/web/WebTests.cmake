# The browser version's tests. web.build makes the page with scripts/web/build.sh and
# fails with the reason when that cannot be done on this machine; web.play, web.kill and
# web.ondemand then play it in headless Chromium from a server on loopback (they are not run, and
# the run fails, when the build failed). web.serve and web.harness.* need no browser
# build: the static server, and the harness against a stand-in page.
set(DRAWFIX_WEB_TESTS ${CMAKE_SOURCE_DIR}/tests/web)
set(DRAWFIX_WEB_OUT ${CMAKE_BINARY_DIR}/web-test)
# The page is played against the generated data it was packed with.
set(DRAWFIX_WEB_ARGS --web ${CMAKE_SOURCE_DIR}/build/web --generated ${CMAKE_SOURCE_DIR}/build/web-generated
    --assets ${CMAKE_SOURCE_DIR}/assets --out ${DRAWFIX_WEB_OUT})

add_test(NAME web.serve COMMAND python3 ${DRAWFIX_WEB_TESTS}/test_serve.py)
# The cut-down fallback font runs Debian's font tools, under Debian's Python.
add_test(NAME web.fontsubset COMMAND /usr/bin/python3 ${DRAWFIX_WEB_TESTS}/test_font_subset.py)
set(DRAWFIX_WEB_FIXTURE_ARGS --fixture --generated ${CMAKE_BINARY_DIR}/generated --assets ${CMAKE_SOURCE_DIR}/assets
    --out ${DRAWFIX_WEB_OUT}/harness)
add_test(NAME web.harness.play COMMAND python3 ${DRAWFIX_WEB_TESTS}/play.py ${DRAWFIX_WEB_FIXTURE_ARGS})
add_test(NAME web.harness.kill COMMAND python3 ${DRAWFIX_WEB_TESTS}/kill.py ${DRAWFIX_WEB_FIXTURE_ARGS})
add_test(NAME web.build COMMAND bash ${DRAWFIX_WEB_TESTS}/build-web.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(web.build PROPERTIES FIXTURES_SETUP drawfix_web TIMEOUT 3600)
add_test(NAME web.play COMMAND python3 ${DRAWFIX_WEB_TESTS}/play.py ${DRAWFIX_WEB_ARGS})
add_test(NAME web.kill COMMAND python3 ${DRAWFIX_WEB_TESTS}/kill.py --kills 20 ${DRAWFIX_WEB_ARGS})
add_test(NAME web.ondemand COMMAND python3 ${DRAWFIX_WEB_TESTS}/ondemand.py ${DRAWFIX_WEB_ARGS})
set_tests_properties(web.play web.kill web.ondemand PROPERTIES FIXTURES_REQUIRED drawfix_web TIMEOUT 900)
set_tests_properties(web.serve web.fontsubset web.harness.play web.harness.kill web.play web.kill web.ondemand PROPERTIES
  ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# The same verdicts in both builds: the judge's table from this build and from the browser's.
include(${DRAWFIX_WEB_TESTS}/judge.cmake)
set(DRAWFIX_JUDGE_FMA_ARG)
if(TARGET drawfix_judge_table_fma)
  set(DRAWFIX_JUDGE_FMA_ARG --fma $<TARGET_FILE:drawfix_judge_table_fma>)
endif()
add_test(NAME web.judge COMMAND python3 ${DRAWFIX_WEB_TESTS}/judge.py --native $<TARGET_FILE:drawfix_judge_table>
  --wasm ${CMAKE_SOURCE_DIR}/build/web/drawfix_judge_table.js --levels ${CMAKE_BINARY_DIR}/generated/levels
  --judge ${CMAKE_SOURCE_DIR}/assets/prefabs/GameManager.json --out ${DRAWFIX_WEB_OUT}/judge ${DRAWFIX_JUDGE_FMA_ARG})
set_tests_properties(web.judge PROPERTIES FIXTURES_REQUIRED drawfix_web TIMEOUT 600
  ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
# The page is packed with this build's generated assets: no second desktop build of the asset
# tools just for it (on a small machine that doubled the tools' compile time).
set_property(TEST web.build APPEND PROPERTY ENVIRONMENT DRAWFIX_WEB_NATIVE=${CMAKE_BINARY_DIR})
# The longest test starts first, so that the rest of the run overlaps it (on two cores it is
# about six minutes from scratch).
set_tests_properties(web.build PROPERTIES COST 100000)
