# Links the page build (frontend/dist) into the executable: the asset packer writes one
# blob of brotli streams, a sorted index as C++ source and an assembler file that
# includes the blob with .incbin (fast to build whatever the page's size).
set(PELORA_PAGE_DIR "${PROJECT_SOURCE_DIR}/frontend/dist" CACHE PATH "The page build to embed")
set(PELORA_PAGE_QUALITY 11 CACHE STRING "Brotli quality of the embedded page (0-11)")

enable_language(ASM)

function(pelora_embed_page target)
  if(NOT EXISTS "${PELORA_PAGE_DIR}/index.html")
    message(WARNING "No page build in ${PELORA_PAGE_DIR}: the application will show no page. Run scripts/build.sh.")
  endif()
  file(GLOB_RECURSE page_files CONFIGURE_DEPENDS "${PELORA_PAGE_DIR}/*")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/page")
  file(MAKE_DIRECTORY "${out}")
  add_custom_command(
    OUTPUT "${out}/page.br" "${out}/page_index.cpp" "${out}/page_blob.S"
    COMMAND asset-packer "${PELORA_PAGE_DIR}" "${out}/page.br" "${out}/page_index.cpp" "${out}/page_blob.S"
            ${PELORA_PAGE_QUALITY}
    DEPENDS asset-packer ${page_files}
    COMMENT "Packing the page build"
    VERBATIM)
  set_source_files_properties("${out}/page_blob.S" PROPERTIES OBJECT_DEPENDS "${out}/page.br")
  target_sources(${target} PRIVATE "${out}/page_index.cpp" "${out}/page_blob.S")
endfunction()
