# One precompiled header serves every library: a header built with the
# fewest macros stays valid where a library adds its own (QT_WIDGETS_LIB,
# ...), so the libraries reuse it instead of each building a copy (about
# 120 MB and several seconds of compiling apiece).
add_library(velto_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_include_directories(velto_pch PRIVATE
  $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(velto_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
set_target_properties(velto_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(velto_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch.h)

# velto_library(<target> DEPS <libs...>)
# One static library per source folder; every .cpp/.h in the folder (and below,
# unless a subfolder has its own CMakeLists.txt) belongs to it.
function(velto_library target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose code has not arrived yet still names its dependencies.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  target_precompile_headers(${target} REUSE_FROM velto_pch)
endfunction()

# The tests' precompiled header, shared the same way (GoogleTest brings
# its own macros, which every test has as well). Defined on first use, when
# GoogleTest has been found.
function(velto_test_pch)
  if(TARGET velto_test_pch)
    return()
  endif()
  add_library(velto_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_include_directories(velto_test_pch PRIVATE ${PROJECT_SOURCE_DIR}
    $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(velto_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(velto_test_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  set_target_properties(velto_test_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(velto_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_test.h)
endfunction()

# velto_test(<target> DEPS <libs...>): one GoogleTest program per test folder,
# each case registered with CTest.
function(velto_test target)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE test_main test_support ${A_DEPS})
  velto_test_pch()
  target_precompile_headers(${target} REUSE_FROM velto_test_pch)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTO_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELTO_BUILD_DIR=${CMAKE_BINARY_DIR}"
               TIMEOUT 300)
endfunction()
