# A generator that runs on the build machine. A native build makes it here; a cross build (the
# web page, whose programs run in a browser) takes it from a native build tree, given as
# TSUBAHAKI_HOST_TOOLS (scripts/web passes build/release). Sets TSUBAHAKI_HOST_TOOL_<name> to
# what a custom command runs and depends on.
set(TSUBAHAKI_HOST_TOOLS "" CACHE PATH "A native build tree whose generators a cross build runs")

function(tsubahaki_host_tool name)
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tools/${name}.cpp)
    target_compile_options(${name} PRIVATE ${TSUBAHAKI_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARGN})
    set(TSUBAHAKI_HOST_TOOL_${name} ${name} PARENT_SCOPE)
    return()
  endif()
  set(tool ${TSUBAHAKI_HOST_TOOLS}/${name})
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "The generator ${tool} is missing: build a native tree first and give it as "
                        "TSUBAHAKI_HOST_TOOLS (scripts/web does both).")
  endif()
  set(TSUBAHAKI_HOST_TOOL_${name} ${tool} PARENT_SCOPE)
endfunction()
