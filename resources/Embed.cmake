# Writes OUTPUT, a C++ file holding the bytes of every file named in LIST_FILE (paths relative
# to SOURCE_DIR, one per line) and the table that Resources.cpp searches.
file(STRINGS "${LIST_FILE}" files)
set(data "")
set(table "")
set(i 0)
foreach(rel IN LISTS files)
  file(READ "${SOURCE_DIR}/${rel}" hex HEX)
  file(SIZE "${SOURCE_DIR}/${rel}" size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(file_name "${rel}" NAME)
  string(REGEX REPLACE "\\..*$" "" name "${file_name}")
  string(REGEX REPLACE "^[^.]*\\." "" kind "${file_name}")
  string(REGEX REPLACE "^.*\\." "" kind "${kind}")
  string(TOLOWER "${kind}" kind)
  string(APPEND data "const unsigned char R${i}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${name}\", \"${kind}\", \"${rel}\", R${i}, ${size}},\n")
  math(EXPR i "${i} + 1")
endforeach()
if(i EQUAL 0)
  set(table "    {\"\", \"\", \"\", nullptr, 0},\n")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from the files of resources/ by Embed.cmake; do not edit.\n"
  "#include \"resources/Resources.h\"\n\nnamespace {\n${data}}  // namespace\n\n"
  "extern const TResourceEntry ResourceTable[] = {\n${table}};\n"
  "extern const size_t ResourceCount = ${i};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
