# Shared build rules of every Morvane target.

# The numeric code relies on the x86-64 80-bit long double and on IEEE semantics:
# no fast-math, no fused multiply-add contraction.
set(MORVANE_WARNINGS -Wall -Wextra -Wshadow)
if(MORVANE_WERROR)
  list(APPEND MORVANE_WARNINGS -Werror)
endif()
set(MORVANE_FP_FLAGS -ffp-contract=off -fno-fast-math)

# The sanitizer build: GCC's "undefined" group leaves out float-cast-overflow (a NaN or an
# out-of-range value converted to an integer), and the library's own assertions catch
# out-of-range indexing of std::vector, std::array and std::string.
if(MORVANE_SANITIZE OR MORVANE_FUZZ)
  set(MORVANE_SAN_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
  add_compile_options(${MORVANE_SAN_FLAGS})
  add_link_options(${MORVANE_SAN_FLAGS})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
if(MORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MORVANE_FUZZ needs clang++ (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback for libFuzzer in every library; the fuzz programs add the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
add_compile_options(${MORVANE_WARNINGS} ${MORVANE_FP_FLAGS})

# Capacity overflows trap in every build but Release (see numeric/capacity.h).
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_definitions(MORVANE_TRAP_CAPACITY=1)
endif()

# The layer map (cmake/layers.txt): the folders bottom up, each with the folders it may use.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt MORVANE_LAYER_LINES REGEX "^[a-z/]+:")
set(MORVANE_LAYERS)
foreach(line IN LISTS MORVANE_LAYER_LINES)
  string(REGEX REPLACE ":.*" "" folder "${line}")
  list(APPEND MORVANE_LAYERS ${folder})
endforeach()

# morvane_layer_uses(folder out): the folders `folder` may use, from the layer map.
function(morvane_layer_uses folder out)
  foreach(line IN LISTS MORVANE_LAYER_LINES)
    if(line MATCHES "^${folder}:(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" uses)
      separate_arguments(uses)
      set(${out} ${uses} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "cmake/layers.txt has no line for ${folder}")
endfunction()

# morvane_target_of(folder out): the library name of a folder (gui/qt -> morvane_gui_qt).
function(morvane_target_of folder out)
  string(REPLACE "/" "_" flat "${folder}")
  set(${out} morvane_${flat} PARENT_SCOPE)
endfunction()

# morvane_folder_library(folder): a static library of every .cpp in the folder, linked to
# exactly the libraries of the folders the layer map lets it use.
function(morvane_folder_library folder)
  morvane_target_of(${folder} name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    set(scope INTERFACE)
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    set(scope PUBLIC)
  endif()
  morvane_layer_uses(${folder} uses)
  foreach(used IN LISTS uses)
    morvane_target_of(${used} used_target)
    if(TARGET ${used_target})
      target_link_libraries(${name} ${scope} ${used_target})
    endif()
  endforeach()
endfunction()

# The test programs share one precompiled header per build tree (GoogleTest, GoogleMock and the
# standard headers the tests use), made by this carrier target and reused by every program.
# Reuse needs the same code-generation flags in every program, and Qt asks its users for
# -fPIC, so every test program is built position-independent.
function(morvane_test_pch)
  if(TARGET morvane_test_pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/morvane_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Carrier of the tests' precompiled header.\n")
  endif()
  add_library(morvane_test_pch OBJECT ${source})
  target_link_libraries(morvane_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(morvane_test_pch PRIVATE -fPIC)
  target_precompile_headers(morvane_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional>
    <limits> <map> <memory> <optional> <sstream> <string> <vector>)
endfunction()

# morvane_tests(folder libs...): one test program per tests/<folder>/*_test.cpp, so a
# broken test file stops only its own program.
function(morvane_tests folder)
  morvane_test_pch()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(source IN LISTS test_sources)
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_options(${target} PRIVATE -fPIC)
    target_precompile_headers(${target} REUSE_FROM morvane_test_pch)
    target_compile_definitions(${target} PRIVATE
      MORVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${folder} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
