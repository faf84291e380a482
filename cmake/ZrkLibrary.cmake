# zrk_library(NAME DIR): one static library of every source in the layer
# folders under DIR. Only DIR itself is an include folder, so includes name
# the layer ("net/Packet.h").
function(zrk_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    # A layer whose code has not been written yet still links as an empty archive.
    set(sources ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir})
  target_compile_definitions(${name} PUBLIC ZRK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endfunction()

# The fixtures every test program shares, included as "support/NAME.h".
function(zrk_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(zrk_test_support STATIC ${sources})
  target_include_directories(zrk_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  # The engine itself comes whole with each test program's library; the
  # fixtures only need its headers.
  target_include_directories(zrk_test_support PUBLIC
                             $<TARGET_PROPERTY:project_jex,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(zrk_test_support PUBLIC ZRK::deps GTest::gtest)
  add_dependencies(zrk_test_support project_jex)
  target_compile_definitions(zrk_test_support PUBLIC ZRK_RUN_DIR="${ZRK_RUN_DIR}"
                             ZRK_TOOLS_DIR="${ZRK_TOOLS_DIR}")
endfunction()

# zrk_tests(LIB [DIR]): one test program per label folder under DIR/tests
# (unit, gl, net, slow; DIR is LIB's own folder unless given), each test
# labelled with its folder's name.
function(zrk_tests lib)
  set(dir ${lib})
  if(ARGC GREATER 1)
    set(dir ${ARGV1})
  endif()
  foreach(label unit gl net slow)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/${label}/*.cpp)
    if(found)
      set(exe ${lib}_${label}_tests)
      add_executable(${exe} ${found})
      target_link_libraries(${exe} PRIVATE
        $<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}> zrk_test_support GTest::gtest GTest::gtest_main GTest::gmock)
      if(TARGET ZRK::vorbisenc)
        target_link_libraries(${exe} PRIVATE ZRK::vorbisenc)
      endif()
      # Windows share one display, and key events go to whichever window has
      # the focus: tests that open windows (the long ones too) run one at a
      # time.
      set(lock "")
      if(label STREQUAL "gl" OR label STREQUAL "slow")
        set(lock RESOURCE_LOCK x_display)
      endif()
      if(ZRK_TEST_SHARDS GREATER 0)
        # Starting an instrumented test program costs more than most of its
        # tests: each program runs in a few shards, each shard one process.
        math(EXPR last "${ZRK_TEST_SHARDS} - 1")
        foreach(shard RANGE ${last})
          add_test(NAME ${exe}_${shard} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
          set_tests_properties(${exe}_${shard} PROPERTIES LABELS ${label} ${lock}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${ZRK_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
        endforeach()
      else()
        # Parameterised tests are named by their index: printed parameter
        # values hold addresses and would change from one build to the next.
        gtest_discover_tests(${exe} NO_PRETTY_VALUES
                             PROPERTIES LABELS ${label} ${lock} DISCOVERY_TIMEOUT 60
                             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
      endif()
    endif()
  endforeach()
endfunction()
