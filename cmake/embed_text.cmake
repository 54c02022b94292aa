# Writes a C++ source that holds a text file as a std::string_view constant:
#   cmake -DINPUT=page.html -DOUTPUT=page.cpp -DNAME=kPage -P embed_text.cmake
# The file must not contain the raw string's closing ")q47text".
file(READ "${INPUT}" text)
string(FIND "${text}" ")q47text" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains )q47text")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}.\n#include <string_view>\nnamespace q47 {\nextern const std::string_view ${NAME};\nconst std::string_view ${NAME} = R\"q47text(${text})q47text\";\n}  // namespace q47\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
