# hearth_desktop for the browser (the web preset): the same front end over
# WebGL 2 (OpenGL ES 3.0 from emscripten), SDL2's Emscripten back end and
# SDL2_mixer. The level pictures and portraits are drawn by the native build
# (render-pictures needs an offscreen context the browser has not), so those
# two files stay out.
list(REMOVE_ITEM HEARTH_DESKTOP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/OffscreenGl.cpp ${CMAKE_CURRENT_SOURCE_DIR}/PictureRender.cpp)
add_library(hearth_desktop STATIC ${HEARTH_DESKTOP_SOURCES} ${PROJECT_SOURCE_DIR}/web/StbImplementation.cpp)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
list(TRANSFORM IMGUI_INCLUDE_DIRS APPEND /backends OUTPUT_VARIABLE HEARTH_IMGUI_BACKENDS)
target_include_directories(hearth_desktop PUBLIC ${PROJECT_SOURCE_DIR} ${HEARTH_IMGUI_BACKENDS} ${STB_INCLUDE_DIR})
target_compile_options(hearth_desktop PRIVATE ${HEARTH_WARNINGS})
# The page's data file holds the assets at /assets (see web/CMakeLists.txt).
target_compile_definitions(hearth_desktop PRIVATE HEARTH_DEFAULT_FONT="/assets/fonts/DejaVuSans.ttf")
target_link_libraries(hearth_desktop PUBLIC hearth_engine PkgConfig::IMGUI PkgConfig::SDL2_MIXER PkgConfig::SDL2)
# SDL's Emscripten back end calls these page helpers (Web Audio woken at the
# first tap or key, its callbacks through the function table).
target_link_options(hearth_desktop INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # (a file: their names start with a dollar sign, which the build's shell would expand)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web-library-functions.json")
