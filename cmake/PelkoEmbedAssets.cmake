# pelko_embed_assets(<target> DIST_DIR <dir> [DEPENDS <stamp files or targets>...])
# Makes a static library <target> holding every file of <dir> Brotli-compressed, with the header
# "embedded/<target>.hpp" declaring `std::span<const pelko::shell::Asset> pelko::embedded::<target>()`.
set(PELKO_UI_DIST "${PROJECT_SOURCE_DIR}/ui/dist" CACHE PATH "Built page to embed into the program")

function(pelko_embed_assets target_name)
  cmake_parse_arguments(ARG "" "DIST_DIR" "DEPENDS" ${ARGN})
  if(NOT ARG_DIST_DIR)
    message(FATAL_ERROR "pelko_embed_assets(${target_name}) needs DIST_DIR")
  endif()
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target_name}_generated")
  set(source "${out_dir}/${target_name}.cpp")
  set(header "${out_dir}/embedded/${target_name}.hpp")
  # Files present at configure time; a DEPENDS stamp covers folders that the build itself fills.
  file(GLOB_RECURSE present CONFIGURE_DEPENDS "${ARG_DIST_DIR}/*")
  add_custom_command(
    OUTPUT "${source}" "${header}"
    COMMAND pelko_asset_embedder "${source}" "${header}" "${target_name}" "${ARG_DIST_DIR}"
    DEPENDS pelko_asset_embedder ${ARG_DEPENDS} ${present}
    COMMENT "Embedding ${ARG_DIST_DIR} as ${target_name}"
    VERBATIM)
  add_library(${target_name} STATIC "${source}")
  target_include_directories(${target_name} PUBLIC "${out_dir}" "${PROJECT_SOURCE_DIR}/src")
endfunction()
