# The product version has one source, project(VERSION): a generated header carries it to the C++
# code and the Windows resources, the page's build reads it from the same project() line, and the
# package and the desktop files are configured from it.
configure_file(${PROJECT_SOURCE_DIR}/app_manifest/product_version.h.in
               ${PROJECT_BINARY_DIR}/generated/pelko_product_version.h @ONLY)
add_library(pelko_product_version INTERFACE)
target_include_directories(pelko_product_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
