# Compiles the built interface and the tray images into the shell.
#
# korvi-icons draws the PNG images; korvi-embed brotli-compresses every file of the built
# interface and writes one blob, a C++ table over it with the build fingerprint, and an
# assembly file that pulls the blob in with .incbin (far faster to compile than a byte
# array once the interface runs to megabytes). Both tools are host programs of this build.

enable_language(ASM)
include(GNUInstallDirs)

option(KORVI_ALLOW_EMPTY_WEB "Compile in a placeholder page when the interface was not built" OFF)
set(KORVI_EMBED_QUALITY 11 CACHE STRING "Brotli quality (0-11) of the compiled-in interface")

pkg_check_modules(KORVI_BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
pkg_check_modules(KORVI_BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(KORVI_CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(KORVI_EMBED_SODIUM REQUIRED IMPORTED_TARGET libsodium)

file(GLOB KORVI_EMBED_LIB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/embed/*.cpp)
list(FILTER KORVI_EMBED_LIB_SOURCES EXCLUDE REGEX "_main\\.cpp$")
add_library(korvi_embed_lib STATIC ${KORVI_EMBED_LIB_SOURCES})
target_include_directories(korvi_embed_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
# korvi_shell_core brings the path rules and content types that serving uses too.
target_link_libraries(korvi_embed_lib
  PUBLIC korvi_shell_core PkgConfig::KORVI_CAIRO
  PRIVATE PkgConfig::KORVI_BROTLIENC PkgConfig::KORVI_EMBED_SODIUM)
korvi_warnings(korvi_embed_lib)

add_executable(korvi-embed ${CMAKE_CURRENT_SOURCE_DIR}/src/embed/embed_main.cpp)
target_link_libraries(korvi-embed PRIVATE korvi_embed_lib)
korvi_warnings(korvi-embed)

add_executable(korvi-icons ${CMAKE_CURRENT_SOURCE_DIR}/src/embed/icons_main.cpp)
target_link_libraries(korvi-icons PRIVATE korvi_embed_lib)
korvi_warnings(korvi-icons)

# Builds the static library `target` holding the interface found in `dist_dir`, the build
# fingerprint and the tray images (see src/lib/embedded.hpp).
function(korvi_embedded_resources target dist_dir)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  # Re-globbed on every build, so a fresh `npm run build` is picked up without re-running cmake.
  file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dist_dir}/*")

  if(EXISTS "${dist_dir}/index.html")
    set(source_args --dist "${dist_dir}")
  elseif(KORVI_ALLOW_EMPTY_WEB)
    message(WARNING "No built interface in ${dist_dir}; compiling in a placeholder page.")
    set(source_args --placeholder)
  else()
    message(FATAL_ERROR
      "No built interface in ${dist_dir} (index.html is missing). Run `npm run build` in web/ "
      "first, or configure with -DKORVI_ALLOW_EMPTY_WEB=ON for a native-only build.")
  endif()

  set(tray_images ${out}/tray-plain.png ${out}/tray-working.png ${out}/tray-needs-you.png)
  add_custom_command(
    OUTPUT ${tray_images} ${out}/korvi.png
    COMMAND korvi-icons ${out}
    DEPENDS korvi-icons
    COMMENT "Drawing the tray images"
    VERBATIM)

  set(generated ${out}/embedded_table.cpp ${out}/embedded_blob.S)
  add_custom_command(
    OUTPUT ${out}/embedded_blob.bin ${generated}
    COMMAND korvi-embed ${source_args} --out-dir ${out} --quality ${KORVI_EMBED_QUALITY}
            --tray-plain ${out}/tray-plain.png --tray-working ${out}/tray-working.png
            --tray-needs-you ${out}/tray-needs-you.png
    DEPENDS korvi-embed ${dist_files} ${tray_images}
    COMMENT "Compressing the interface into the shell"
    VERBATIM)
  # The compiler's dependency scan cannot see through .incbin.
  set_source_files_properties(${out}/embedded_blob.S PROPERTIES
    OBJECT_DEPENDS ${out}/embedded_blob.bin)

  add_library(${target} STATIC ${generated})
  target_link_libraries(${target} PUBLIC korvi_shell_core)
  korvi_warnings(${target})

  target_link_libraries(korvi_shell_core PRIVATE PkgConfig::KORVI_BROTLIDEC)
endfunction()

# The desktop entry runs the installed program; quoting follows the desktop entry rules
# (inside quotes `"`, `` ` ``, `$` and `\` are escaped, then `\` once more for the file, and a
# literal `%` is doubled).
function(korvi_desktop_exec_quote out_var path)
  string(REPLACE "\\" "\\\\\\\\" quoted "${path}")
  string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\\\`" quoted "${quoted}")
  string(REPLACE "$" "\\\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out_var} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

# Deferred to the end of the shell's folder, where the `korvi` executable exists.
function(korvi_install_rules)
  korvi_desktop_exec_quote(KORVI_EXEC "${CMAKE_INSTALL_FULL_BINDIR}/korvi")
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/resources/korvi.desktop.in
                 ${CMAKE_CURRENT_BINARY_DIR}/korvi.desktop @ONLY)
  install(TARGETS korvi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/korvi.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # resources/korvi.png is korvi-icons' korvi.png, kept in the tree for packaging.
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/korvi.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endfunction()
cmake_language(DEFER CALL korvi_install_rules)
