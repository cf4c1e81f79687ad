# pelko_page_assets(<target>): builds the page from ui/ into this build folder (npm ci only when
# the installed packages do not match the lock file, then npm run build) and embeds the result as
# the asset library <target> (see pelko_embed_assets).
include(PelkoEmbedAssets)
find_program(PELKO_NPM npm)
set(PELKO_REPOSITORY_URL "" CACHE STRING "Address of the source repository that the page's About panel shows")

function(pelko_page_assets target_name)
  if(NOT PELKO_NPM)
    message(FATAL_ERROR "npm (Node.js 20 or newer) is needed to build the page")
  endif()
  set(ui_dir "${PROJECT_SOURCE_DIR}/ui")
  set(dist_dir "${CMAKE_CURRENT_BINARY_DIR}/${target_name}_dist")
  set(installed_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target_name}_npm_ci.stamp")
  set(built_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target_name}_page.stamp")
  # Rewritten only when a value changes, so a new address or version rebuilds the page and nothing
  # else does (the page's build reads the version from the project() line itself).
  set(page_settings "${CMAKE_CURRENT_BINARY_DIR}/${target_name}_settings.txt")
  file(CONFIGURE OUTPUT "${page_settings}"
       CONTENT "VITE_REPOSITORY_URL=${PELKO_REPOSITORY_URL}\nPROJECT_VERSION=${PROJECT_VERSION}\n")
  file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS "${ui_dir}/src/*")
  list(FILTER page_sources EXCLUDE REGEX "/__tests__/")
  add_custom_command(
    OUTPUT "${installed_stamp}"
    COMMAND "${CMAKE_COMMAND}" -DUI_DIR=${ui_dir} -DNPM=${PELKO_NPM} -P "${PROJECT_SOURCE_DIR}/cmake/pelko_npm_ci.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${installed_stamp}"
    DEPENDS "${ui_dir}/package-lock.json" "${ui_dir}/package.json"
    COMMENT "Installing the page's packages when the lock file asks for it"
    VERBATIM)
  add_custom_command(
    OUTPUT "${built_stamp}"
    COMMAND "${CMAKE_COMMAND}" -E env "VITE_REPOSITORY_URL=${PELKO_REPOSITORY_URL}"
            "${PELKO_NPM}" run --silent build -- --outDir "${dist_dir}" --logLevel warn
    COMMAND "${CMAKE_COMMAND}" -E touch "${built_stamp}"
    WORKING_DIRECTORY "${ui_dir}"
    DEPENDS "${installed_stamp}" ${page_sources} "${ui_dir}/index.html" "${ui_dir}/vite.config.ts"
            "${ui_dir}/tsconfig.json" "${page_settings}"
    COMMENT "Building the page into ${dist_dir}"
    VERBATIM)
  pelko_embed_assets(${target_name} DIST_DIR "${dist_dir}" DEPENDS "${built_stamp}")
endfunction()
