# Writes a C++ source that defines the bytes of a file as an array:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<symbol> -DHEADER=<header> -P EmbedBytes.cmake
# The array is defined with its length after the header's declaration, so a
# header that expects another length fails to compile.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR length "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Generated at build time from ${input_name}.\n"
     "#include \"${HEADER}\"\n\n"
     "const unsigned char ${NAME}[${length}] = {\n${bytes}};\n")
