# Writes the dynamic list of what the program exports to its window module: every symbol the
# module takes from outside, and every vague-linkage definition it carries (inline statics such as
# Current<T>::current_, template members, typeinfo and vtables), which must bind to the program's
# copy so that both halves share one instance. The linker keeps only the names the program
# defines. Versioned references belong to the system's libraries and are left out.
#   cmake -DNM=nm -DMODULE=tolvane-window.so -DOUT=tolvane-window.exports -P module-exports.cmake
foreach(var NM MODULE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "module-exports.cmake: -D${var}=... is missing")
  endif()
endforeach()
execute_process(COMMAND "${NM}" -D --format=posix "${MODULE}"
  OUTPUT_VARIABLE table RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "module-exports.cmake: ${NM} -D ${MODULE} failed: ${err}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ @]+) ([UwWVvu])( |$)")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(list "{\n")
foreach(name IN LISTS names)
  string(APPEND list "  \"${name}\";\n")
endforeach()
string(APPEND list "};\n")
# Written only when it changes, so an unchanged module does not relink the program.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL list)
  file(WRITE "${OUT}" "${list}")
endif()
