# The Windows build's modules, below the game as on Linux (each with its Windows files, see
# tsubahaki_system_sources), the Windows platform and the one static program. Included from the
# top-level CMakeLists.txt when the target system is Windows.
# Wide-character Win32 calls by default, and none of windows.h's min/max macros.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)

tsubahaki_module(text)
tsubahaki_module(timing)
tsubahaki_module(io timing)
tsubahaki_module(keys text timing)
tsubahaki_module(replay keys io timing)
tsubahaki_module(draw text)
tsubahaki_module(ranking io timing text)
tsubahaki_module(game draw keys timing text)
tsubahaki_module(windows game replay ranking draw keys io timing text)
include(tools/font_table.cmake)

# The Windows API's own libraries: the graphics interface, and bcrypt for the seed.
target_link_libraries(tsubahaki_windows PUBLIC gdi32 bcrypt)
target_link_libraries(tsubahaki_io PRIVATE bcrypt)
target_compile_definitions(tsubahaki_windows PUBLIC TSUBAHAKI_VERSION="${PROJECT_VERSION}")
target_compile_definitions(tsubahaki_windows PRIVATE TSUBAHAKI_RANKING_FILE="${TSUBAHAKI_RANKING_FILE}")

add_executable(tsubahaki src/windows_main.cpp)
target_link_libraries(tsubahaki PRIVATE tsubahaki_windows)
target_compile_options(tsubahaki PRIVATE ${TSUBAHAKI_WARNINGS})
# One file that runs on its own: the C++ runtime, winpthreads and libgcc linked in.
target_link_options(tsubahaki PRIVATE -static -municode)

if(TSUBAHAKI_TESTS)
  add_subdirectory(tests/windows)
endif()
