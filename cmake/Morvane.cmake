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
  # The test programs' own code keeps AddressSanitizer (and the leak check, which is the
  # runtime's) but not the undefined-behaviour checks: with both, GCC took two and a half
  # times as long over a test unit as with either alone, and the code under test, the
  # libraries, keeps every check.
  set(MORVANE_TEST_SAN_FLAGS -fno-sanitize=undefined,float-cast-overflow)
endif()
if(MORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MORVANE_FUZZ needs clang++ (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback for libFuzzer in every library; the fuzz programs add the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
add_compile_options(${MORVANE_WARNINGS} ${MORVANE_FP_FLAGS})

# The lld linker takes half the time of the default one on the sanitizer build's programs; a
# machine without it links with the default.
find_program(MORVANE_LLD ld.lld)
if(MORVANE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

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

# morvane_layer_test_uses(folder out): the folders the map's "<folder> tests:" line lets the
# tests of `folder` use beyond what the folder itself reaches (none without such a line).
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt MORVANE_LAYER_TEST_LINES REGEX "^[a-z/]+ tests:")
function(morvane_layer_test_uses folder out)
  set(${out} "" PARENT_SCOPE)
  foreach(line IN LISTS MORVANE_LAYER_TEST_LINES)
    if(line MATCHES "^${folder} tests:(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" uses)
      separate_arguments(uses)
      set(${out} ${uses} PARENT_SCOPE)
      return()
    endif()
  endforeach()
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
    if(MORVANE_LIBRARY_UNITY)
      morvane_unity_groups(${name} "${sources}")
    endif()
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
  target_compile_options(morvane_test_pch PRIVATE -fPIC ${MORVANE_TEST_OPT} ${MORVANE_TEST_SAN_FLAGS})
  target_precompile_headers(morvane_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional>
    <limits> <map> <memory> <optional> <sstream> <string> <vector>)
endfunction()

# morvane_tests(folder libs...): one test program per tests/<folder> of all its *_test.cpp but
# those that drive the Qt backend (*qt_test.cpp), which make a second program that also links it.
# Linking and test discovery cost per program, so a folder is one program, not one per file;
# CTest still runs and names every test case on its own.
function(morvane_tests folder)
  morvane_test_pch()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  set(plain_sources ${test_sources})
  list(FILTER plain_sources EXCLUDE REGEX "qt_test\\.cpp$")
  set(qt_sources ${test_sources})
  list(FILTER qt_sources INCLUDE REGEX "qt_test\\.cpp$")
  if(plain_sources)
    morvane_test_program(${folder} ${folder}_tests "${plain_sources}" ${ARGN})
  endif()
  if(qt_sources AND TARGET morvane_gui_qt)
    morvane_test_program(${folder} ${folder}_qt_tests "${qt_sources}" ${ARGN} morvane_gui_qt)
  endif()
endfunction()

# morvane_file_names(source names_out tokens_out): what a source file declares at file scope
# (the name of each function, variable, type and alias on a line that starts in the first
# column; "using a::b" as itself, "using namespace n" as "namespace:n") and every identifier
# it mentions.
function(morvane_file_names source names_out tokens_out)
  file(READ ${source} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" tokens "${text}")
  list(REMOVE_DUPLICATES tokens)
  string(REGEX MATCHALL "\n[A-Za-z_~][^\n({=;[]*" heads "${text}")
  set(names)
  foreach(head IN LISTS heads)
    string(STRIP "${head}" head)
    if(head MATCHES "^(TEST|TYPED_TEST|INSTANTIATE_|namespace|extern|template|static_assert|public|private|protected)")
      continue()
    elseif(head MATCHES "^using +namespace +([A-Za-z0-9_:]+)")
      list(APPEND names "namespace:${CMAKE_MATCH_1}")
    elseif(head MATCHES "^using +([A-Za-z0-9_:]+::[A-Za-z0-9_]+) *$")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(head MATCHES "^(struct|class|union|enum +class|enum) +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_2})
    elseif(head MATCHES "::~?[A-Za-z_][A-Za-z0-9_]*[^A-Za-z0-9_]*$")
      # A member or namespace function defined by its qualified name: declared elsewhere,
      # so the file adds no name of its own.
      continue()
    elseif(head MATCHES "(operator.*|[A-Za-z_][A-Za-z0-9_]*)[^A-Za-z0-9_]*$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${names_out} ${names} PARENT_SCOPE)
  set(${tokens_out} ${tokens} PARENT_SCOPE)
endfunction()

# morvane_unity_groups(target sources): compiles the sources of a target in a few translation
# units instead of one each; most of a file's compile time is what every unit repeats (the
# precompiled header, the toolkit's and GoogleTest's templates and inline code).
# Two files share a unit only when neither mentions a name the other declares at file scope
# (so no helper, overload or alias of one can change what the other calls) and both open the
# same namespaces; "using a::b" in both is no conflict. A file that defines a macro is
# compiled on its own. At most six files a unit. A file that lacks an include another file
# of its unit brings stays hidden here: scripts/test builds one build tree with shared units
# and one without.
function(morvane_unity_groups target sources)
  set(count 0)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} defines REGEX "^[ \t]*#[ \t]*define[ \t]")
    if(defines)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    morvane_file_names(${source} names tokens)
    set(namespaces ${names})
    list(FILTER namespaces INCLUDE REGEX "^namespace:")
    set(decls ${names})
    list(FILTER decls EXCLUDE REGEX "^namespace:")
    set(placed FALSE)
    foreach(group RANGE 1 ${count})
      if(count EQUAL 0 OR placed)
        break()
      endif()
      list(LENGTH group_${group}_files size)
      if(size GREATER_EQUAL 6 OR NOT "${namespaces}" STREQUAL "${group_${group}_namespaces}")
        continue()
      endif()
      set(clash FALSE)
      foreach(name IN LISTS decls)
        string(REGEX REPLACE ".*::" "" short "${name}")
        if(name MATCHES "::" AND name IN_LIST group_${group}_usings)
          continue()
        endif()
        if(short IN_LIST group_${group}_tokens)
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        foreach(name IN LISTS group_${group}_decls)
          string(REGEX REPLACE ".*::" "" short "${name}")
          if(name MATCHES "::" AND name IN_LIST decls)
            continue()
          endif()
          if(short IN_LIST tokens)
            set(clash TRUE)
            break()
          endif()
        endforeach()
      endif()
      if(NOT clash)
        set(placed ${group})
      endif()
    endforeach()
    if(NOT placed)
      math(EXPR count "${count} + 1")
      set(placed ${count})
      set(group_${placed}_namespaces "${namespaces}")
    endif()
    list(APPEND group_${placed}_files ${source})
    list(APPEND group_${placed}_decls ${decls})
    list(APPEND group_${placed}_tokens ${tokens})
    set(usings ${decls})
    list(FILTER usings INCLUDE REGEX "::")
    list(APPEND group_${placed}_usings ${usings})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP "${target}_${placed}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A file's types in its anonymous namespace are now included, not the main file, so GCC
  # takes them for a header's; and a header that one file of a unit includes puts its names
  # in view of the others, whose parameters may take the same names. The build without
  # shared units keeps both warnings, file by file.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_options(${target} PRIVATE -Wno-shadow)
  # The grouping reads the files: an edit re-runs it.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
endfunction()

# morvane_test_program(folder target sources libs...): one test program and its CTest cases.
function(morvane_test_program folder target sources)
  add_executable(${target} ${sources})
  if(MORVANE_TEST_UNITY)
    morvane_unity_groups(${target} "${sources}")
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_options(${target} PRIVATE -fPIC ${MORVANE_TEST_OPT} ${MORVANE_TEST_SAN_FLAGS})
  # CTest starts a test program once for each of its cases. Linked position-dependent, a
  # program has no relative relocations for the loader to apply at each start (a sanitizer
  # build's test program has nearly two million), which takes about a third off a start.
  target_link_options(${target} PRIVATE -no-pie)
  target_precompile_headers(${target} REUSE_FROM morvane_test_pch)
  target_compile_definitions(${target} PRIVATE
    MORVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data"
    MORVANE_PROGRAM_FOLDER="${CMAKE_BINARY_DIR}/program")
  if(MORVANE_TEST_SHARDS GREATER 0)
    # A few whole runs of the program, each of a share of its cases, in place of one start
    # per case: a sanitizer build spends most of a short case's time starting and, at exit,
    # scanning the program for leaks. Each share writes its cases' results to
    # test-results/, where the test script counts them.
    math(EXPR last "${MORVANE_TEST_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}/${i}
               COMMAND ${target} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${target}-${i}.xml)
      set_tests_properties(${target}/${i} PROPERTIES LABELS ${folder}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${MORVANE_TEST_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${folder} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
