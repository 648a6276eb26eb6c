# Shared build helpers.

# lumarck_add_library(NAME [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Platform folders build shared libraries so every binary of a process shares one
# registry, one interaction driver and one trace hook. Headers live in <folder>/include.
function(lumarck_add_library name)
  cmake_parse_arguments(A "STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(A_STATIC)
    add_library(${name} STATIC ${A_SOURCES})
  else()
    add_library(${name} SHARED ${A_SOURCES})
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# lumarck_add_test(NAME SOURCES ... [LIBS ...])
# One GoogleTest executable; each case becomes a ctest test with the 60 s limit.
function(lumarck_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE lumarck_test_main ${A_LIBS})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${LUMARCK_OUTPUT_DIR}
    PROPERTIES TIMEOUT 60
    DISCOVERY_TIMEOUT 30)
endfunction()

# lumarck_register_class(TARGET target CLSID "{...}" PROGID "X.Y" [KIND inproc|local] [SYMBOL entry])
# Adds one entry to the registry.json that the build writes beside the binaries.
function(lumarck_register_class)
  cmake_parse_arguments(A "" "TARGET;CLSID;PROGID;KIND;SYMBOL" "" ${ARGN})
  if(NOT A_KIND)
    set(A_KIND inproc)
  endif()
  if(NOT A_SYMBOL)
    set(A_SYMBOL lumarck_register_classes)
  endif()
  set(entry "{\"clsid\": \"${A_CLSID}\", \"progid\": \"${A_PROGID}\", \"kind\": \"${A_KIND}\", \"path\": \"$<TARGET_FILE:${A_TARGET}>\", \"symbol\": \"${A_SYMBOL}\"}")
  set_property(GLOBAL APPEND PROPERTY LUMARCK_REGISTRY_ENTRIES "${entry}")
endfunction()

function(lumarck_write_registry file)
  get_property(entries GLOBAL PROPERTY LUMARCK_REGISTRY_ENTRIES)
  list(JOIN entries ",\n    " body)
  file(GENERATE OUTPUT ${file} CONTENT "{\n  \"classes\": [\n    ${body}\n  ]\n}\n")
endfunction()
