# The submission's cover picture: the grid as orbigrid-preview draws it from the add-on's model,
# seen from above on black, with no label, 800 pixels square, turned into a JPEG by Debian's
# tools (rsvg-convert from librsvg2-bin, pngtopnm from netpbm, cjpeg from libjpeg-turbo-progs),
# which give the same bytes from every run. Usage:
#   cmake -DPREVIEW=<orbigrid-preview, through its emulator: words separated by "|">
#         -DMODEL=<orbigrid.cmod> -DSVG=<file> -DRSVG_CONVERT=<program> -DPNGTOPNM=<program>
#         -DCJPEG=<program> -DOUT=<cover_image.jpg> -P cover_image.cmake
include("${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake")

string(REPLACE "|" ";" PREVIEW "${PREVIEW}")
# The preview is run in the picture's folder, with names relative to it, which a Windows program
# run under Wine reads as a Unix one does.
get_filename_component(folder "${SVG}" DIRECTORY)
get_filename_component(picture "${SVG}" NAME)
file(RELATIVE_PATH model "${folder}" "${MODEL}")
file(REMOVE "${SVG}" "${OUT}")
orbigrid_run(${PREVIEW} "${model}" "${picture}" WORKING_DIRECTORY "${folder}")
# Quality 90: the grid's lines are one pixel wide, which the default of 75 blurs.
execute_process(COMMAND "${RSVG_CONVERT}" --format=png "${SVG}"
                COMMAND "${PNGTOPNM}"
                COMMAND "${CJPEG}" -quality 90 -optimize
                OUTPUT_FILE "${OUT}.partial" RESULTS_VARIABLE statuses)
if(NOT statuses STREQUAL "0;0;0")
  file(REMOVE "${OUT}.partial")
  message(FATAL_ERROR "rsvg-convert | pngtopnm | cjpeg of ${SVG}: ${statuses}")
endif()
file(RENAME "${OUT}.partial" "${OUT}")
