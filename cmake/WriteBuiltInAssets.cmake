# cmake -DMANIFEST=<manifest.txt> -DOUTPUT=<file.cc> -P WriteBuiltInAssets.cmake
# Writes the C++ definition of BuiltInAssets from the manifest of veltrano_embed_assets: one line
# per asset, "key|content type|uncompressed file|Brotli file".
file(STRINGS ${MANIFEST} entries)
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 key)
  list(GET fields 1 content_type)
  list(GET fields 2 source)
  list(GET fields 3 compressed)
  file(SIZE ${source} size)
  file(READ ${compressed} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){20})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char kAsset${index}[] = {\n${bytes}\n};\n")
  string(APPEND table "    {\"${key}\", \"${content_type}\", kAsset${index}, ${size}, {}, {}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "// Generated from the files of the frontend folder by WriteBuiltInAssets.cmake.
#include \"assets/built_in_assets.h\"

namespace veltrano {
namespace {

${arrays}
constexpr BuiltInAsset kBuiltInAssets[] = {
${table}};

}  // namespace

std::span<const BuiltInAsset> built_in_assets() { return kBuiltInAssets; }

}  // namespace veltrano
")
