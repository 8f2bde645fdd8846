# The glyph table compiled into tsubahaki_draw, generated at build time from GNU Unifont's
# Japanese variant. Included from the top-level CMakeLists.txt, after tsubahaki_draw exists.

include(${CMAKE_CURRENT_LIST_DIR}/host_tool.cmake)

set(TSUBAHAKI_UNIFONT_JP_HEX /usr/share/unifont/unifont_jp.hex
    CACHE FILEPATH "GNU Unifont's Japanese glyphs (Debian package unifont)")
if(NOT EXISTS "${TSUBAHAKI_UNIFONT_JP_HEX}")
  message(FATAL_ERROR
    "The font ${TSUBAHAKI_UNIFONT_JP_HEX} is missing. Install the Debian package 'unifont' "
    "(scripts/play and scripts/test do it), or point TSUBAHAKI_UNIFONT_JP_HEX at unifont_jp.hex.")
endif()

# It splits the code page by the game's own rules and converts through the game's iconv owner.
tsubahaki_host_tool(make_font_table tsubahaki_text)

set(TSUBAHAKI_FONT_TABLE ${PROJECT_BINARY_DIR}/generated/font_table.cpp)
add_custom_command(
  OUTPUT ${TSUBAHAKI_FONT_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND ${TSUBAHAKI_HOST_TOOL_make_font_table} ${TSUBAHAKI_UNIFONT_JP_HEX} ${TSUBAHAKI_FONT_TABLE}
  DEPENDS ${TSUBAHAKI_HOST_TOOL_make_font_table} ${TSUBAHAKI_UNIFONT_JP_HEX}
  COMMENT "Generating the glyph table from ${TSUBAHAKI_UNIFONT_JP_HEX}"
  VERBATIM)
target_sources(tsubahaki_draw PRIVATE ${TSUBAHAKI_FONT_TABLE})
