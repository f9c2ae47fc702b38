# Shared build rules of every Morvane target.

# The numeric code relies on the x86-64 80-bit long double and on IEEE semantics:
# no fast-math, no fused multiply-add contraction.
set(MORVANE_WARNINGS -Wall -Wextra)
set(MORVANE_FP_FLAGS -ffp-contract=off -fno-fast-math)
if(MORVANE_SANITIZE)
  set(MORVANE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${MORVANE_SAN_FLAGS})
  add_link_options(${MORVANE_SAN_FLAGS})
endif()
add_compile_options(${MORVANE_WARNINGS} ${MORVANE_FP_FLAGS})

# Capacity overflows trap in every build but Release (see numeric/capacity.h).
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  add_compile_definitions(MORVANE_TRAP_CAPACITY=1)
endif()

# morvane_library(name folder...): a static library of every .cpp in the folders.
function(morvane_library name)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# morvane_tests(folder libs...): one test program per tests/<folder>/*_test.cpp, so a
# broken test file stops only its own program.
function(morvane_tests folder)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  foreach(source IN LISTS test_sources)
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
      MORVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${folder} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
