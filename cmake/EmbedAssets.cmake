# veltrano_embed_assets(<target> <folder>): compiles every file of <folder> into <target> as the
# read-only map BuiltInAssets, keyed by the file's path below <folder> with a leading "/". Each
# entry is one Brotli stream made by the `brotli` program at build time; HTML files first get the
# build's settings filled in (@VAR@, as configure_file does). The C++ source is written by a CMake
# script rather than a host-compiled tool, so that cross builds need nothing of the host's but
# CMake and brotli.
find_program(VELTRANO_BROTLI brotli REQUIRED)

function(veltrano_embed_assets target folder)
  set(stage ${CMAKE_CURRENT_BINARY_DIR}/built_in_assets)
  set(output ${stage}/built_in_assets_data.cc)
  set(manifest "")
  set(compressed_files "")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  foreach(file IN LISTS files)
    if(file MATCHES "\\.html$")
      set(content_type "text/html")
      set(source ${stage}/${file})
      configure_file(${folder}/${file} ${source} @ONLY)
    elseif(file MATCHES "\\.png$")
      set(content_type "image/png")
      set(source ${folder}/${file})
    else()
      message(FATAL_ERROR "${folder}/${file}: no content type is known for this built-in asset")
    endif()
    set(compressed ${stage}/${file}.br)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${VELTRANO_BROTLI} --quality=11 --force --output=${compressed} ${source}
      DEPENDS ${source}
      COMMENT "Compressing built-in asset /${file}"
      VERBATIM)
    list(APPEND compressed_files ${compressed})
    string(APPEND manifest "/${file}|${content_type}|${source}|${compressed}\n")
  endforeach()
  # Written only when it changes, so an unchanged configuration rebuilds nothing.
  file(CONFIGURE OUTPUT ${stage}/manifest.txt CONTENT "${manifest}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${stage}/manifest.txt -DOUTPUT=${output}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteBuiltInAssets.cmake
    DEPENDS ${compressed_files} ${stage}/manifest.txt
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteBuiltInAssets.cmake
    COMMENT "Writing the built-in asset map"
    VERBATIM)
  # An object library in this directory owns the generated source, so that every generator knows
  # the rule that makes it.
  add_library(${target}_data OBJECT ${output})
  target_include_directories(${target}_data PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_data>)
endfunction()
