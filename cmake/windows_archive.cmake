# The Windows archive, from packaging.cmake: one folder orbigrid-<version>-win64/ with the two
# programs, LICENSE, a README.txt with the Windows steps, and the add-on folder orbigrid/ as
# the add-on archive has it.
install(TARGETS orbigrid orbigrid-preview RUNTIME DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION . COMPONENT windows EXCLUDE_FROM_ALL)
install(FILES packaging/README-windows.txt DESTINATION . RENAME README.txt COMPONENT windows
  EXCLUDE_FROM_ALL)

set(windows_archive "orbigrid-${PROJECT_VERSION}-win64")
orbigrid_add_zip("${windows_archive}" "${windows_archive}" ON windows:/ addon:/ addon_notes:/)
