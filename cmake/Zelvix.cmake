# Shared build settings for every target of the project.

# -Wshadow=local is gcc's; clang (the fuzz build) warns about unknown options.
set(ZX_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> $<$<CXX_COMPILER_ID:Clang>:-Wshadow>)

if(ZX_LIBFUZZER)
  # Every library is compiled with coverage and the sanitizers, so libFuzzer sees the readers'
  # own code; only the fuzz targets' entry files link the fuzzer itself (fuzz/CMakeLists.txt).
  set(ZX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
  add_compile_options(${ZX_FUZZ_FLAGS})
  add_link_options(-fsanitize=address,undefined)
elseif(ZX_SANITIZE)
  set(ZX_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ZX_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")

# Applies the project's warning flags to one of our own targets.
function(zx_warnings target)
  target_compile_options(${target} PRIVATE ${ZX_WARNINGS})
endfunction()

# A plain C++ core library: no Qt, public headers under include/.
function(zx_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zx_warnings(${name})
endfunction()

# A static Qt library of windows: its SOURCES through moc, its headers under INCLUDE (include
# by default), built on the DEPS.
function(zx_ui_library name)
  cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_INCLUDE)
    set(ARG_INCLUDE include)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  zx_warnings(${name})
endfunction()

# A tool library the program loads: built from its entry SOURCES and the PRIVATE LIBS, its
# headers under INCLUDE for the program, only its entry points exported, installed beside the
# program.
function(zx_tool_library name)
  cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} PUBLIC zx_platform)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  zx_warnings(${name})
  install(TARGETS ${name} LIBRARY DESTINATION ExeC)
endfunction()

# A GoogleTest executable registered with CTest.
#   KIND CORE   plain C++ (default), leak detection on
#   KIND WIDGET Qt widgets on the offscreen platform
#   KIND GL     OpenGL windows on the X server that scripts/test starts (xvfb-run)
#   PROPERTIES  further ctest properties of its cases (RUN_SERIAL TRUE: alone on the X server)
# ZX_TEST_DATA is the folder's tests/data, ZX_TEST_TMP a scratch folder of the test's own.
function(zx_gtest name)
  if(NOT ZX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "KIND" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_KIND)
    set(ARG_KIND CORE)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock zx_testsupport ${ARG_LIBS})
  if(ARG_KIND STREQUAL "CORE")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    string(TOLOWER ${ARG_KIND} kind)
    target_link_libraries(${name} PRIVATE zx_testmain_${kind})
  endif()
  zx_warnings(${name})
  set(tmp "${CMAKE_CURRENT_BINARY_DIR}/tmp-${name}")
  file(MAKE_DIRECTORY "${tmp}")
  target_compile_definitions(${name} PRIVATE ZX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                             ZX_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
                                             ZX_TEST_TMP="${tmp}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${ARG_KIND} ${ARG_PROPERTIES})
endfunction()
