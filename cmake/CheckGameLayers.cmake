# cmake -DSOURCE_DIR=<project_top/src> -P CheckGameLayers.cmake
#
# Fails, naming each file and include, where a source of the game library
# includes a header of a higher layer (see GameLayers.cmake), where a folder
# of the library has no place in the order, or where a listed exception is no
# longer needed.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/GameLayers.cmake)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR '${SOURCE_DIR}' is not a folder.")
endif()

set(faults "")
set(excused "")
file(GLOB folders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE_DIR}/${folder} AND NOT folder IN_LIST ZRK_GAME_LAYERS)
    string(APPEND faults "\n  ${folder}/ has no place in ZRK_GAME_LAYERS")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT sources)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND ZRK_GAME_LAYERS "${folder}" rank)
  if(rank LESS 0)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    list(FIND ZRK_GAME_LAYERS "${target}" targetRank)
    if(targetRank GREATER rank)
      if(header IN_LIST ZRK_GAME_LAYER_EXCEPTIONS)
        list(APPEND excused "${header}")
      else()
        string(APPEND faults "\n  ${source}: #include \"${header}\" runs up from ${folder}/ to ${target}/")
      endif()
    endif()
  endforeach()
endforeach()

# An exception that nothing needs any more would let the next include run up
# unnoticed.
foreach(header IN LISTS ZRK_GAME_LAYER_EXCEPTIONS)
  if(NOT header IN_LIST excused)
    string(APPEND faults "\n  ${header} no longer runs up anywhere: remove it from ZRK_GAME_LAYER_EXCEPTIONS")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "The game library's layers (cmake/GameLayers.cmake) are broken:${faults}")
endif()
