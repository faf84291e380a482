# Every library the program links, gathered behind one interface target.
find_package(SDL REQUIRED)
find_package(OpenGL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)

add_library(zrk_deps INTERFACE)
add_library(ZRK::deps ALIAS zrk_deps)
target_include_directories(zrk_deps INTERFACE ${SDL_INCLUDE_DIR})
target_link_libraries(zrk_deps INTERFACE ${SDL_LIBRARY} OpenGL::GL ZLIB::ZLIB JPEG::JPEG
                      PkgConfig::VORBISFILE Threads::Threads)

# The Vorbis encoder makes test and benchmark sounds; the game never links it.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_library(zrk_vorbisenc INTERFACE)
add_library(ZRK::vorbisenc ALIAS zrk_vorbisenc)
target_link_libraries(zrk_vorbisenc INTERFACE PkgConfig::VORBISENC)
