# Shared build settings and the helpers that declare the project's targets.

include(GNUInstallDirs)
set(TORVANE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
# Every public header, the library's and the platform's, goes into one folder: they include each
# other by bare name.
set(TORVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/Torvane)

add_library(torvane_options INTERFACE)
target_compile_options(torvane_options INTERFACE
  -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual -Wno-unused-parameter
  $<$<BOOL:${TORVANE_WERROR}>:-Werror>)
if(TORVANE_SANITIZE)
  target_compile_options(torvane_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(torvane_options INTERFACE -fsanitize=address,undefined)
endif()
if(TORVANE_FUZZ)
  # Coverage for the fuzzer in every library; the fuzz programs add the fuzzer's own main. The
  # linear algebra's headers form a block of an empty matrix as its null data plus an offset, which
  # clang's pointer check reports on every solve; that one check is left to the sanitize build.
  target_compile_options(torvane_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=pointer-overflow)
endif()

# torvane_platform_area(<Area> [INTERNALS_VISIBLE] [ALSO_EXPORT <namespaces>...]
#                       [DEPENDS <areas or targets>...] [PRIVATE <targets>...])
# Builds Platform/<Area> as the shared library TorvanePlatform<Area>, alias Torvane::<Area>.
# Public headers live in include/, everything else in src/. The library exports what its public
# headers declare and keeps src/ to itself, but for the namespaces of src/ named in ALSO_EXPORT, or
# all of it with INTERNALS_VISIBLE: programs that are not hosts (tests, fuzzers) link those.
function(torvane_platform_area area)
  cmake_parse_arguments(ARG "INTERNALS_VISIBLE" "" "ALSO_EXPORT;DEPENDS;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  set(target TorvanePlatform${area})
  add_library(${target} SHARED ${sources})
  add_library(Torvane::${area} ALIAS ${target})
  target_include_directories(${target}
    PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${TORVANE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  set(deps)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(TARGET Torvane::${dep})
      list(APPEND deps Torvane::${dep})
    else()
      list(APPEND deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps} PRIVATE torvane_options ${ARG_PRIVATE})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${area})
  if(NOT ARG_INTERNALS_VISIBLE)
    torvane_export_map(${target} HEADERS ${headers} ALSO_EXPORT ${ARG_ALSO_EXPORT})
  endif()
  torvane_install(${target} HEADERS ${headers})
endfunction()

# torvane_export_map(<target> HEADERS <public headers>... [ALSO_EXPORT <namespaces>...])
# Links <target> with a version script, written from its public headers at build time, that exports
# only what they declare and the namespaces named.
function(torvane_export_map target)
  cmake_parse_arguments(ARG "" "" "HEADERS;ALSO_EXPORT" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-headers.txt)
  list(JOIN ARG_HEADERS "\n" lines)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${lines}\n")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  add_custom_command(OUTPUT ${map}
    COMMAND ${CMAKE_COMMAND} -DHEADERS_LIST=${list_file} "-DNAMESPACES=${ARG_ALSO_EXPORT}" -DOUTPUT=${map}
            -P ${TORVANE_CMAKE_DIR}/ExportMap.cmake
    DEPENDS ${ARG_HEADERS} ${list_file} ${TORVANE_CMAKE_DIR}/ExportMap.cmake
    COMMENT "Listing the exports of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${map})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# torvane_install(<target> HEADERS <files>...)
# Installs a shared library of the package and its public headers; the library finds the package's
# other libraries beside itself.
function(torvane_install target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} EXPORT TorvaneTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${TORVANE_INSTALL_INCLUDEDIR})
endfunction()

# torvane_test(<area> SOURCES <files>... [LIBS <targets>...])
# One GoogleTest program per area, bin/test-<area>; every test carries the ctest label <area>.
function(torvane_test area)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target test-${area})
  add_executable(${target} ${ARG_SOURCES})
  # A unit test reaches classes that libTorvane.so keeps hidden, so it links the library's objects
  # instead; it then exports the library's loaders itself, where a replay looks them up.
  list(TRANSFORM ARG_LIBS REPLACE "^Torvane::Torvane$" Torvane::Internal)
  if(Torvane::Internal IN_LIST ARG_LIBS)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} torvane_test_support GTest::gmock_main torvane_options)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${area} ENVIRONMENT "TORVANE_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()
