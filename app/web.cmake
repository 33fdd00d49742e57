# The browser build's programs (the web preset).
#
# The native build's asset folder: sounds, fonts and the pictures that
# `hearth render-pictures` draws (the browser cannot draw them at build time).
set(HEARTH_NATIVE_ASSETS "${PROJECT_SOURCE_DIR}/build/assets" CACHE PATH
    "asset folder of the native build (./run.sh web makes it)")

# hearth-node: the headless runner and the content checker under node, for
# trying the WebAssembly game without a browser:
#   node --no-experimental-fetch build-web/game/app/hearth-node.js check
# It reads and writes the real file system (content folder, traces, input
# scripts, data folder), as the native program does.
add_executable(hearth-node main.cpp)
target_compile_options(hearth-node PRIVATE ${HEARTH_WARNINGS})
target_link_libraries(hearth-node PRIVATE hearth_app)
target_compile_definitions(hearth-node PRIVATE
  HEARTH_DEFAULT_CONTENT="${PROJECT_SOURCE_DIR}/content"
  HEARTH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  HEARTH_DEFAULT_ASSETS="${HEARTH_NATIVE_ASSETS}"
  HEARTH_ASSET_MANIFEST="${PROJECT_SOURCE_DIR}/assets/manifest.yaml")
target_link_options(hearth-node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
