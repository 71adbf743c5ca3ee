# The Windows archive, from packaging.cmake: one folder orbigrid-<version>-win64/ with the two
# programs, LICENSE, a README.txt with the Windows steps, and the add-on folder orbigrid/ as
# the add-on archive has it.
install(TARGETS orbigrid orbigrid-preview RUNTIME DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
install(FILES packaging/README-windows.txt DESTINATION . RENAME README.txt COMPONENT windows
  EXCLUDE_FROM_ALL)

# A Windows program's header holds the time of its link: the packages' time, not the clock's.
# A new time links the programs again.
foreach(program IN ITEMS orbigrid orbigrid-preview)
  add_dependencies(${program} source_date_epoch)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${epoch_file}")
  set_property(TARGET ${program} PROPERTY RULE_LAUNCH_LINK
    "\"${CMAKE_COMMAND}\" \"-DEPOCH_FILE=${epoch_file}\" -P \"${PROJECT_SOURCE_DIR}/cmake/link_at_epoch.cmake\" --")
endforeach()

set(windows_archive "orbigrid-${PROJECT_VERSION}-win64")
orbigrid_add_zip("${windows_archive}" "${windows_archive}" ON windows:/ addon:/ addon_notes:/)
