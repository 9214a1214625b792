# Run as a script at build time: writes OUT, a C++ source that defines each constant of NAMES as
# the exact bytes of the file at the same place in FILES.
#
#   cmake -DNAMES="a;b" -DFILES="a.js;b.js" -DOUT=scripts.cpp -P embed.cmake
#
# Each byte becomes a \xNN escape, so that no character of the script (quotes, backslashes,
# semicolons, which CMake would read as list separators, or UTF-8) can change on the way.

set(text "// Generated from the web view scripts by webview/scripts/embed.cmake; do not edit.\n")
string(APPEND text "#include \"webview/scripts.h\"\n")
foreach(name file IN ZIP_LISTS NAMES FILES)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # 16 bytes to a line of the literal; adjacent literals join into one.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REPEAT "\\\\x.." 16 line)
  string(REGEX REPLACE "(${line})" "\\1\"\n    \"" escaped "${escaped}")
  string(APPEND text "\nconst std::string_view ${name}{\n    \"${escaped}\",\n    ${size}};\n")
endforeach()

file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
