# cmake -DIN=<utf-8 text> -DOUT=<file> -P gbk-crlf.cmake
# Writes IN as GBK text with CRLF line ends, the form of the program's text files.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t GBK "${OUT}.utf8" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
file(REMOVE "${OUT}.utf8")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot convert ${IN} to GBK")
endif()
