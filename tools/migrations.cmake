# Each engine's schema migrations, the files src/server/store/migrations/<engine>/NNNN_name.sql,
# compiled into that engine's library as a table the program applies at start-up. Included from
# the top-level CMakeLists.txt, after the engines' libraries exist.

# tsubahaki_embed_migrations(TARGET ENGINE FUNCTION): TARGET gets a generated source defining
# std::span<const Migration> tsubahaki::server::store::FUNCTION().
function(tsubahaki_embed_migrations target engine function)
  set(folder ${PROJECT_SOURCE_DIR}/src/server/store/migrations/${engine})
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*.sql)
  list(SORT files)
  set(output ${PROJECT_BINARY_DIR}/generated/${engine}_migrations.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DFUNCTION=${function} "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/tools/embed_migrations.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/tools/embed_migrations.cmake
    COMMENT "Embedding the ${engine} schema migrations"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
