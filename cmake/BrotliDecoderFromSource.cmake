# Defines veltrano_brotlidec for Windows builds, where no system Brotli is at hand: Brotli's
# decoder built from its source. The source is Debian's brotli source package, fetched at
# configure time into the build folder with apt-get's own download (its signatures checked
# against Debian's archive key), without touching the system's apt configuration. A native
# Windows build passes an unpacked Brotli source instead: -DVELTRANO_BROTLI_SOURCE_DIR=<dir>.
if(NOT WIN32 OR TARGET veltrano_brotlidec)
  return()
endif()

set(VELTRANO_BROTLI_SOURCE_DIR "" CACHE PATH "Unpacked Brotli source (fetched from Debian if empty)")
set(brotli_source "${VELTRANO_BROTLI_SOURCE_DIR}")
if(brotli_source STREQUAL "")
  set(apt_dir ${CMAKE_BINARY_DIR}/_deps/brotli-apt)
  file(GLOB brotli_source ${apt_dir}/brotli-*/c/dec/decode.c)
  if(brotli_source)
    cmake_path(GET brotli_source PARENT_PATH brotli_source)
    cmake_path(GET brotli_source PARENT_PATH brotli_source)
    cmake_path(GET brotli_source PARENT_PATH brotli_source)
  else()
    message(STATUS "Fetching Brotli's source from Debian's archive")
    file(MAKE_DIRECTORY ${apt_dir}/parts ${apt_dir}/lists/partial)
    file(WRITE ${apt_dir}/parts/src.sources
         "Types: deb-src\n"
         "URIs: http://deb.debian.org/debian\n"
         "Suites: bookworm\n"
         "Components: main\n"
         "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n")
    set(apt_options -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=${apt_dir}/parts
                    -o Dir::State::Lists=${apt_dir}/lists)
    foreach(step IN ITEMS "update" "source;--download-only;brotli")
      execute_process(COMMAND apt-get ${apt_options} ${step} WORKING_DIRECTORY ${apt_dir}
                      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "apt-get ${step} for Brotli's source failed:\n${errors}")
      endif()
    endforeach()
    file(GLOB tarball ${apt_dir}/brotli_*.orig.tar.gz)
    if(NOT tarball)
      message(FATAL_ERROR "Debian's brotli source package has no .orig.tar.gz in ${apt_dir}")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${apt_dir})
    file(GLOB brotli_source LIST_DIRECTORIES true ${apt_dir}/brotli-*)
  endif()
endif()
if(NOT EXISTS ${brotli_source}/c/dec/decode.c)
  message(FATAL_ERROR "No Brotli decoder source in \"${brotli_source}\" (expected c/dec/decode.c)")
endif()

file(GLOB brotli_decoder_sources ${brotli_source}/c/common/*.c ${brotli_source}/c/dec/*.c)
add_library(veltrano_brotlidec STATIC ${brotli_decoder_sources})
target_include_directories(veltrano_brotlidec SYSTEM PUBLIC ${brotli_source}/c/include)
# Third-party code: built as released, without the project's warning set.
set_target_properties(veltrano_brotlidec PROPERTIES COMPILE_OPTIONS $<IF:$<C_COMPILER_ID:MSVC>,/w,-w>)
