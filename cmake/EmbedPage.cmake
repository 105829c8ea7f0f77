# Builds the page (frontend/) and links it into the executable. The page build is a
# build step whose inputs are the page's sources, so the executable can never embed a
# stale or missing page. The asset packer then writes one blob of brotli streams, a
# sorted index as C++ source and an assembler file that includes the blob with .incbin
# (fast to build whatever the page's size).
set(PELORA_PREBUILT_PAGE_DIR "" CACHE PATH
    "A page build to embed as it is, instead of building frontend/ (needs no Node.js)")
set(PELORA_PAGE_QUALITY 11 CACHE STRING "Brotli quality of the embedded page (0-11)")
set(PELORA_MAP_SERVICE_ORIGIN "https://maps.${PELORA_MAKER_DOMAIN}" CACHE STRING
    "The maker's map and routing service, as the page reaches it")
set(PELORA_BASEMAP_STYLE_URL "" CACHE STRING
    "The online basemap's style document (empty: the dark style of the map service)")

enable_language(ASM)

set(PELORA_PAGE_SOURCE_DIR "${PROJECT_SOURCE_DIR}/frontend")

# Checks at configure time what building the page needs, so that a missing toolchain is
# one clear message rather than a failure deep inside the build.
function(pelora_find_page_toolchain)
  find_program(PELORA_NODE node)
  find_program(PELORA_NPM npm)
  if(NOT PELORA_NODE OR NOT PELORA_NPM OR NOT EXISTS "${PELORA_NODE}" OR NOT EXISTS "${PELORA_NPM}")
    message(FATAL_ERROR
      "Building the page needs Node.js (20 or later) with npm, and none was found "
      "(PELORA_NODE=${PELORA_NODE}, PELORA_NPM=${PELORA_NPM}). "
      "Run scripts/install-deps.sh, or set PELORA_PREBUILT_PAGE_DIR to a page built elsewhere.")
  endif()
  execute_process(COMMAND "${PELORA_NODE}" --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^v([0-9]+)" _ "${version}")
  if(CMAKE_MATCH_1 LESS 20)
    message(FATAL_ERROR "Building the page needs Node.js 20 or later; ${PELORA_NODE} is ${version}.")
  endif()
  if(NOT EXISTS "${PELORA_PAGE_SOURCE_DIR}/node_modules/.package-lock.json")
    message(FATAL_ERROR
      "The page's packages are not installed: run `npm ci` in frontend/ (scripts/install-deps.sh does).")
  endif()
endfunction()

# Adds the page build step; sets `out_dir` and `out_stamp` in the caller.
function(pelora_add_page_build out_dir out_stamp)
  pelora_find_page_toolchain()
  set(dist "${CMAKE_BINARY_DIR}/page-dist")
  # Vite writes index.html on every build: it stands for the whole output.
  set(stamp "${dist}/index.html")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PELORA_PAGE_SOURCE_DIR}/src/*" "${PELORA_PAGE_SOURCE_DIR}/public/*"
       "${PELORA_PAGE_SOURCE_DIR}/geodata/*")
  list(FILTER sources EXCLUDE REGEX "\\.test\\.tsx?$")
  foreach(file index.html package.json package-lock.json vite.config.ts tailwind.config.js postcss.config.js
               tsconfig.json tsconfig.app.json tsconfig.node.json)
    list(APPEND sources "${PELORA_PAGE_SOURCE_DIR}/${file}")
  endforeach()
  # The bridge script is bundled into the page's tests only, not into the page.
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" -E env
            "VITE_PELORA_BACKEND_URL=${PELORA_BACKEND_DEFAULT_URL}"
            "VITE_PELORA_MAKER_DOMAIN=${PELORA_MAKER_DOMAIN}"
            "VITE_PELORA_MAP_SERVICE_ORIGIN=${PELORA_MAP_SERVICE_ORIGIN}"
            "VITE_PELORA_MAP_DATA_ORIGIN=${PELORA_MAPDATA_DEFAULT_URL}"
            "VITE_PELORA_BASEMAP_STYLE_URL=${PELORA_BASEMAP_STYLE_URL}"
            "${PELORA_NPM}" run --silent build -- --outDir "${dist}" --emptyOutDir --logLevel warn
    WORKING_DIRECTORY "${PELORA_PAGE_SOURCE_DIR}"
    DEPENDS ${sources}
    COMMENT "Building the page"
    VERBATIM USES_TERMINAL)
  set(${out_dir} "${dist}" PARENT_SCOPE)
  set(${out_stamp} "${stamp}" PARENT_SCOPE)
endfunction()

# The page build and its packing as a target of its own (`pelora_page`), the packed page's
# files in the global property PELORA_PAGE_FILES. Called before the native folders are
# added: a custom command of the executable's target would wait for every library that
# target links, and ninja starts the steps that are ready in the order they were written,
# so the page build and its packing, the longest steps, would start only after every
# compile; made first, they run from the start beside the compiles.
function(pelora_page)
  if(PELORA_PREBUILT_PAGE_DIR)
    if(NOT EXISTS "${PELORA_PREBUILT_PAGE_DIR}/index.html")
      message(FATAL_ERROR "PELORA_PREBUILT_PAGE_DIR (${PELORA_PREBUILT_PAGE_DIR}) holds no index.html.")
    endif()
    set(page_dir "${PELORA_PREBUILT_PAGE_DIR}")
    file(GLOB_RECURSE page_inputs CONFIGURE_DEPENDS "${page_dir}/*")
    add_custom_target(pelora_page_build)
  else()
    pelora_add_page_build(page_dir page_inputs)
    # Its own target: the packing's target waits for the packer, the page build for nothing.
    add_custom_target(pelora_page_build DEPENDS ${page_inputs})
  endif()
  set(out "${CMAKE_BINARY_DIR}/page")
  file(MAKE_DIRECTORY "${out}")
  set(files "${out}/page.br" "${out}/page_index.cpp" "${out}/page_blob.S")
  add_custom_command(
    OUTPUT ${files}
    COMMAND asset-packer "${page_dir}" ${files} ${PELORA_PAGE_QUALITY}
    DEPENDS asset-packer ${page_inputs}
    COMMENT "Packing the page build"
    VERBATIM)
  add_custom_target(pelora_page DEPENDS ${files})
  add_dependencies(pelora_page pelora_page_build)
  set_property(GLOBAL PROPERTY PELORA_PAGE_FILES "${files}")
endfunction()

# Links the packed page into `target`.
function(pelora_embed_page target)
  get_property(files GLOBAL PROPERTY PELORA_PAGE_FILES)
  list(GET files 0 blob)
  list(GET files 1 index)
  list(GET files 2 assembler)
  add_dependencies(${target} pelora_page)
  set_source_files_properties("${assembler}" PROPERTIES OBJECT_DEPENDS "${blob}")
  target_sources(${target} PRIVATE "${index}" "${assembler}")
endfunction()
