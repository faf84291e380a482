# Every test has a time limit, so that one that hangs fails instead of holding
# up the whole run: far above the longest test on two loaded cores (the whole
# suite of the plain tree takes under ten minutes there), far below the
# ninety minutes a CI run may take, even when the failed test runs once more.
set(ZRK_TEST_TIMEOUT 900)

# ctest starts the tests of a tree it has not yet timed (every tree of a clean
# clone) by their COST, highest first, and those of one cost in the order
# they were registered. The long ones start first, so that the short ones
# fill the time beside them and no long one runs on alone at the end: the
# slow end-to-end tests and the call sweeps (minutes each), then the other
# slow tests and the end-to-end tests that open windows, then the other tests
# that open windows; the shards of the unit and net test programs (seconds
# each) keep the cost 0.
set(ZRK_TEST_COST_LONGEST 1000)
set(ZRK_TEST_COST_LONG 100)
set(ZRK_TEST_COST_WINDOW 10)

# zrk_fault_test(NAME STATUS N REPORTED REGEX [NOT_REPORTED REGEX] COMMAND ...): a
# unit test that runs a check on a fixture holding a fault and passes only when
# the check fails there as it should: exit status N, a report that matches
# REPORTED and none of NOT_REPORTED (see CheckFaultReport.cmake). A target
# named in COMMAND is given as $<TARGET_FILE:target>.
function(zrk_fault_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "STATUS;REPORTED;NOT_REPORTED" "COMMAND")
  set(expected -DSTATUS=${arg_STATUS} "-DREPORTED=${arg_REPORTED}")
  if(DEFINED arg_NOT_REPORTED)
    list(APPEND expected "-DNOT_REPORTED=${arg_NOT_REPORTED}")
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} ${expected} -P ${CMAKE_SOURCE_DIR}/cmake/CheckFaultReport.cmake
                   -- ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT ${ZRK_TEST_TIMEOUT})
endfunction()

# zrk_unity_build(TARGET): TARGET's sources compile in batches of
# ZRK_UNITY_BATCH, one translation unit each (a unity build). A source file
# alone spends most of its compile on the engine's and the standard library's
# headers and the code they instantiate, which a batch shares: the libraries
# and test programs compile about three times faster. Names at a source
# file's namespace scope are therefore unique within its target.
#
# The test unity_local_names (tools/localnames/) reads every such target's
# sources from ZRK_UNITY_SOURCES, which the build writes at the end of its
# configuration (zrk_write_unity_sources), and fails on a file-local name
# that two sources of one target declare: batches change as files come and
# go, and two functions of one name would quietly overload each other.
set(ZRK_UNITY_SOURCES ${CMAKE_BINARY_DIR}/unity_sources.txt)
function(zrk_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZRK_UNITY_BATCH})
  set_property(GLOBAL APPEND PROPERTY ZRK_UNITY_TARGETS ${target})
endfunction()

# zrk_allow_anonymous_subobjects(TARGET): GCC warns (-Wsubobject-linkage) of
# a class that other files could see whose base or member is of a type of a
# file's anonymous namespace, unless the class is in the main file of its
# translation unit; in a unity batch no source is. TARGET (where it is built)
# has such classes, for the reason given where it is called, and goes without
# the warning; every other target keeps it.
function(zrk_allow_anonymous_subobjects target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TARGET ${target})
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Writes ZRK_UNITY_SOURCES: each unity target's name, its source folder and
# its sources as the generated build has them, those added after the target
# was made included. The list is written anew with each configuration, so a
# target that went goes from it too.
function(zrk_write_unity_sources)
  get_property(targets GLOBAL PROPERTY ZRK_UNITY_TARGETS)
  set(content "")
  foreach(target IN LISTS targets)
    string(APPEND content "target: ${target}\nfolder: $<TARGET_PROPERTY:${target},SOURCE_DIR>\n"
           "$<JOIN:$<TARGET_PROPERTY:${target},SOURCES>,\n>\n")
  endforeach()
  file(GENERATE OUTPUT ${ZRK_UNITY_SOURCES} CONTENT "${content}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zrk_write_unity_sources)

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
  zrk_unity_build(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir})
  target_compile_definitions(${name} PUBLIC ZRK_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
endfunction()

# The fixtures every test program shares, included as "support/NAME.h".
function(zrk_test_support)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(zrk_test_support STATIC ${sources})
  target_compile_options(zrk_test_support PRIVATE ${ZRK_TEST_NO_COVERAGE})
  # The fixtures compile in one batch, but the crowds of internet players
  # and the fixtures that play them: the crowds write the game's matchmaking
  # datagrams with the game library's code, which only the programs that
  # play them link; apart, they are left out of the others as the linker
  # takes only the objects a program uses.
  zrk_unity_build(zrk_test_support)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/MatchCrowd.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/MatchAttacks.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/MatchHonestGames.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/MatchServerLink.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/InternetLink.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/IntervalSweep.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/RandomSourceFlood.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/RegistrationWaves.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/BlindForgers.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/PatternForger.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/ForgerEvaluator.cpp
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_include_directories(zrk_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  # The engine itself comes whole with each test program's library; the
  # fixtures only need its headers.
  target_include_directories(zrk_test_support PUBLIC
                             $<TARGET_PROPERTY:project_jex,INTERFACE_INCLUDE_DIRECTORIES>)
  # The crowds of internet players write the game's matchmaking datagrams.
  target_include_directories(zrk_test_support PRIVATE ${CMAKE_SOURCE_DIR}/project_top/src)
  target_link_libraries(zrk_test_support PUBLIC ZRK::deps GTest::gtest)
  add_dependencies(zrk_test_support project_jex)
  target_compile_definitions(zrk_test_support PUBLIC ZRK_RUN_DIR="${ZRK_RUN_DIR}"
                             ZRK_TOOLS_DIR="${ZRK_TOOLS_DIR}")
endfunction()

# The entry of the test programs that open windows: each process starts its
# own virtual display.
function(zrk_own_display_main)
  add_library(zrk_own_display_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/display/OwnDisplayMain.cpp)
  target_link_libraries(zrk_own_display_main PRIVATE zrk_test_support)
  target_compile_options(zrk_own_display_main PRIVATE ${ZRK_TEST_COMPILE_OPTIONS} ${ZRK_TEST_NO_COVERAGE})
endfunction()

# zrk_tests(LIB [DIR]): one test program per label folder under DIR/tests
# (unit, gl, net, slow; DIR is LIB's own folder unless given) of those in
# ZRK_TEST_LABELS, registered with ctest under the folder's name as label.
function(zrk_tests lib)
  set(dir ${lib})
  if(ARGC GREATER 1)
    set(dir ${ARGV1})
  endif()
  foreach(label IN LISTS ZRK_TEST_LABELS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/tests/${label}/*.cpp)
    if(found)
      set(exe ${lib}_${label}_tests)
      add_executable(${exe} ${found})
      target_link_libraries(${exe} PRIVATE
        $<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}> zrk_test_support GTest::gtest GTest::gmock)
      # Tests that open windows run on a display of their own (see
      # OwnDisplayMain.cpp), so that they run side by side.
      if(label STREQUAL "gl" OR label STREQUAL "slow")
        target_link_libraries(${exe} PRIVATE zrk_own_display_main)
      else()
        target_link_libraries(${exe} PRIVATE GTest::gtest_main)
      endif()
      if(TARGET ZRK::vorbisenc)
        target_link_libraries(${exe} PRIVATE ZRK::vorbisenc)
      endif()
      target_compile_options(${exe} PRIVATE ${ZRK_TEST_COMPILE_OPTIONS} ${ZRK_TEST_NO_COVERAGE})
      # Tests index tables by character literals.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${exe} PRIVATE -Wno-char-subscripts)
      endif()
      zrk_unity_build(${exe})
      if(label STREQUAL "gl" OR label STREQUAL "slow")
        # A test that opens windows runs in a process of its own, and so on a
        # display of its own: what one such test leaves behind in its process
        # or on its screen does not meet the next. Parameterised tests are
        # named by their index: printed values hold addresses that change
        # from one build to the next.
        # Until ctest has timed a run, the long tests are started first (see
        # ZRK_TEST_COST_LONGEST).
        if(label STREQUAL "gl")
          # The end-to-end tests among them start the real program and walk
          # its menus (half a minute to two minutes each): they come before
          # the windows of a few seconds.
          gtest_discover_tests(${exe} NO_PRETTY_VALUES TEST_FILTER "*EndToEndTest.*"
                               PROPERTIES LABELS ${label} COST ${ZRK_TEST_COST_LONG}
                               TIMEOUT ${ZRK_TEST_TIMEOUT}
                               DISCOVERY_TIMEOUT 60
                               WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
          gtest_discover_tests(${exe} NO_PRETTY_VALUES TEST_FILTER "-*EndToEndTest.*"
                               PROPERTIES LABELS ${label} COST ${ZRK_TEST_COST_WINDOW}
                               TIMEOUT ${ZRK_TEST_TIMEOUT}
                               DISCOVERY_TIMEOUT 60
                               WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        else()
          # The slow end-to-end tests play the real program in real time: a
          # pilot reads its pictures and presses its keys, and a pilot that
          # sees late loses its ships. They run one at a time, each with two
          # of ctest's slots to itself, beside the tests that do not race the
          # clock. Together they take longer than all the other tests, so
          # they come first: ctest starts a test that needs two slots only
          # when two are free, which the short tests would otherwise never
          # leave until they were all done. Their label is real-time, so
          # that `./make.sh test` can start them apart from the rest, as soon
          # as their programs are built (one label alone: the discovered
          # tests' properties take no list).
          gtest_discover_tests(${exe} NO_PRETTY_VALUES TEST_FILTER "*EndToEndTest.*"
                               DISCOVERY_TIMEOUT 60
                               PROPERTIES LABELS real-time COST ${ZRK_TEST_COST_LONGEST}
                               RESOURCE_LOCK real-time-play PROCESSORS 2
                               TIMEOUT ${ZRK_TEST_TIMEOUT}
                               WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
          gtest_discover_tests(${exe} NO_PRETTY_VALUES TEST_FILTER "-*EndToEndTest.*"
                               PROPERTIES LABELS ${label} COST ${ZRK_TEST_COST_LONG}
                               TIMEOUT ${ZRK_TEST_TIMEOUT}
                               DISCOVERY_TIMEOUT 60
                               WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        endif()
      else()
        # A process costs more to start than most unit and net tests take:
        # each such program runs as a few processes, each a share of its test
        # cases, and a failure shows that share's whole output.
        math(EXPR last "${ZRK_TEST_SHARD_COUNT} - 1")
        foreach(shard RANGE ${last})
          add_test(NAME ${exe}_${shard} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
          set_tests_properties(${exe}_${shard} PROPERTIES LABELS ${label}
            TIMEOUT ${ZRK_TEST_TIMEOUT}
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${ZRK_TEST_SHARD_COUNT};GTEST_SHARD_INDEX=${shard}")
        endforeach()
      endif()
    endif()
  endforeach()
endfunction()
