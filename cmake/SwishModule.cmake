# Every library sees only the folders of the libraries it links. Each target's
# include path is a staged tree of its own under build/include/<target>, with
# one symlink per source folder the target owns, placed at its repository path:
# "game/arcade/X.h" resolves for the targets that link game_arcade and fails to
# compile everywhere else. (The repository root as an include path would let
# any module include any other.)
function(swish_stage target)
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${stage})
  foreach(rel IN LISTS ARGN)
    get_filename_component(parent ${stage}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${rel} ${stage}/${rel} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  elseif(type MATCHES "LIBRARY")
    target_include_directories(${target} PUBLIC ${stage})
  else()
    target_include_directories(${target} PRIVATE ${stage})
  endif()
endfunction()

# swish_module(NAME [DIRS dir...] [DEPS ...]): a static library made of every
# .cpp below its folders (default: the current one), its include tree staged
# from those folders. Its dependencies are public: a module's header may
# include theirs.
function(swish_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS .)
  endif()
  set(srcs)
  set(rels)
  foreach(dir IN LISTS M_DIRS)
    get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${abs}/*.cpp)
    list(APPEND srcs ${dir_srcs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    list(APPEND rels ${rel})
  endforeach()
  if(NOT srcs)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  else()
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE swish_warnings)
  endif()
  swish_stage(${name} ${rels})
endfunction()

# The tests' own helpers ("tests/game/play_fixture.h"), for every test program.
add_library(swish_test_tree INTERFACE)
swish_stage(swish_test_tree tests)

# swish_test(NAME DIR [DEPS ...]): one GoogleTest program of every .cpp below DIR.
# Its tests carry the program's name as a label (ctest -L test_input).
function(swish_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} swish_test_tree GTest::gtest_main GTest::gmock swish_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${name})
endfunction()
