# The code page's conversion tables compiled into tsubahaki_page, generated at build time from the
# build machine's iconv. Included from the top-level CMakeLists.txt, after tsubahaki_page exists.

include(${CMAKE_CURRENT_LIST_DIR}/host_tool.cmake)

tsubahaki_host_tool(make_cp932_table tsubahaki_text)

set(TSUBAHAKI_CP932_TABLE ${PROJECT_BINARY_DIR}/generated/cp932_table.cpp)
add_custom_command(
  OUTPUT ${TSUBAHAKI_CP932_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND ${TSUBAHAKI_HOST_TOOL_make_cp932_table} ${TSUBAHAKI_CP932_TABLE}
  DEPENDS ${TSUBAHAKI_HOST_TOOL_make_cp932_table}
  COMMENT "Generating the code page 932 conversion tables"
  VERBATIM)
target_sources(tsubahaki_page PRIVATE ${TSUBAHAKI_CP932_TABLE})
