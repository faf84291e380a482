# zrk_library(NAME DIR...): one static library of every source in the folders.
function(zrk_library name)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer whose code has not been written yet still links as an empty archive.
    set(sources ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  foreach(dir ${ARGN})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir})
  endforeach()
  target_compile_definitions(${name} PUBLIC ZRK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endfunction()

# zrk_tests(LIB): one test program per label folder under LIB/tests
# (unit, gl, net, slow), each test labelled with its folder's name.
function(zrk_tests lib)
  foreach(label unit gl net slow)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${lib}/tests/${label}/*.cpp)
    if(found)
      set(exe ${lib}_${label}_tests)
      add_executable(${exe} ${found})
      target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/${lib}/tests)
      target_link_libraries(${exe} PRIVATE
        $<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}> GTest::gtest GTest::gtest_main GTest::gmock)
      if(TARGET ZRK::vorbisenc)
        target_link_libraries(${exe} PRIVATE ZRK::vorbisenc)
      endif()
      target_compile_definitions(${exe} PRIVATE ZRK_RUN_DIR="${ZRK_RUN_DIR}"
                                 ZRK_TOOLS_DIR="${ZRK_TOOLS_DIR}")
      gtest_discover_tests(${exe} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60
                           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
  endforeach()
endfunction()
