# Writes the class list of one library (tdg_link_all_classes in cmake/Modules.cmake): a symbol
# tdg_classes_<library> that refers to the mark of every file of the library that registers a
# class, so that linking the symbol links those files.
#   cmake -DLIBRARY=<target> -DSOURCES=<a;b;...> -DOUTPUT=<file.cpp> -P ClassList.cmake
set(marks "")
foreach(src IN LISTS SOURCES)
  file(STRINGS ${src} registrations REGEX "^(static )?const T[A-Za-z]*Registration<")
  file(STRINGS ${src} found REGEX "^TDG_CLASSES_FILE\\([A-Za-z0-9_]+\\);")
  if(registrations AND NOT found)
    message(FATAL_ERROR "${src} registers a class but has no TDG_CLASSES_FILE(<name>) mark: without it a "
                        "program that links ${LIBRARY} statically may leave the file out, and a stored form "
                        "naming its class would not load")
  endif()
  foreach(line IN LISTS found)
    string(REGEX REPLACE "^TDG_CLASSES_FILE\\(([A-Za-z0-9_]+)\\);.*" "\\1" name "${line}")
    list(APPEND marks ${name})
  endforeach()
endforeach()

set(text "// Generated from the TDG_CLASSES_FILE marks of ${LIBRARY} by cmake/ClassList.cmake.\nextern \"C\" {\n")
set(refs "")
foreach(name IN LISTS marks)
  string(APPEND text "extern const char tdg_classes_file_${name};\n")
  string(APPEND refs "&tdg_classes_file_${name}, ")
endforeach()
string(APPEND text "extern const char* const tdg_classes_${LIBRARY}[];\n")
string(APPEND text "const char* const tdg_classes_${LIBRARY}[] = {${refs}nullptr};\n}\n")
# Written only when it changes, so that an edit elsewhere in the library rebuilds nothing more.
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${text}" @ONLY)
