# Compresses IN into OUT as Debian wants it: gzip -9n, so that the file holds no name and no
# time stamp and the same input always gives the same bytes. Usage:
#   cmake -DGZIP=<gzip> -DIN=<file> -DOUT=<file.gz> -P gzip_file.cmake
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip could not compress ${IN}: ${status}")
endif()
