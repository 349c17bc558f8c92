# The web version (scripts/web): the same sources, built with emcmake against static libraries
# in TOLVANE_WEB_PREFIX, into tolvane.js + tolvane.wasm + tolvane.data. The page, manifest and
# service worker come from web/. No tests or benchmarks here: the browser test drives the page.
set(TOLVANE_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the libraries built for the web")
set(TOLVANE_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets" CACHE PATH "The content folder packed into tolvane.data")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TOLVANE_WEB needs the emscripten toolchain: use scripts/web")
endif()
set(web_prefix "${TOLVANE_WEB_PREFIX}")

add_compile_options(-Wall -Wextra -ffunction-sections -fdata-sections -fexceptions)
# libc++ 13 knows coroutines only in their experimental form (-fcoroutines-ts).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts> $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_compile_definitions(TOLVANE_WINDOW=1 TOLVANE_WEB=1 TOLVANE_ASSETS_DIR="/assets")

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
# The desktop's own device pieces (the URL opener's processes, the SDL device, the frame loop) have web
# counterparts under web/.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/(posix)/|/device/sdl/SdlDevice\\.cpp$|/device/MainLoop\\.cpp$")
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/level/*.cpp src/player/*.cpp src/effects/*.cpp src/services/*.cpp src/skins/*.cpp src/screens/*.cpp)
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)

add_executable(tolvane ${PLATFORM_SOURCES} ${GAME_SOURCES} ${APP_SOURCES})
target_include_directories(tolvane PRIVATE src)
target_include_directories(tolvane SYSTEM PRIVATE
  ${web_prefix}/include ${web_prefix}/include/SDL2 ${web_prefix}/include/bullet ${web_prefix}/include/freetype2
  ${web_prefix}/include/host)
set_target_properties(tolvane PROPERTIES SUFFIX ".js")

# SDL's web audio resumes itself at the first touch through these; from a file, as the build
# tool would mangle the '$' of their names on the command line.
set(web_library_funcs "${CMAKE_BINARY_DIR}/library-funcs.txt")
file(WRITE "${web_library_funcs}" "['$autoResumeAudioContext','$dynCall']")
# The assets packed as the page's data file, mounted at /assets.
set(web_link
  -fexceptions
  -sWASM=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ccall']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_library_funcs}"
  -sEXIT_RUNTIME=0
  --preload-file "${TOLVANE_WEB_ASSETS}@/assets")
# The browser side of the web backends.
file(GLOB web_js_libraries CONFIGURE_DEPENDS src/platform/*/web/*.js)
foreach(library ${web_js_libraries})
  list(APPEND web_link "SHELL:--js-library ${library}")
endforeach()
target_link_options(tolvane PRIVATE ${web_link})
set_target_properties(tolvane PROPERTIES LINK_DEPENDS "${web_js_libraries}")
target_link_libraries(tolvane PRIVATE
  ${web_prefix}/lib/libSDL2_mixer.a ${web_prefix}/lib/libSDL2_ttf.a
  ${web_prefix}/lib/libvorbisfile.a ${web_prefix}/lib/libvorbis.a ${web_prefix}/lib/libogg.a
  ${web_prefix}/lib/libfreetype.a ${web_prefix}/lib/libSDL2.a
  ${web_prefix}/lib/libBulletDynamics.a ${web_prefix}/lib/libBulletCollision.a ${web_prefix}/lib/libLinearMath.a
  ${web_prefix}/lib/libsqlite3.a)
