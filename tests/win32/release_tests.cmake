# The release's cases (label "release"): what the user downloads, from build-folder/release. The MSI
# case and the driver's cases on the release's mirte.scr run on the desktop of this build's own.
set(release_cases ${CMAKE_CURRENT_LIST_DIR}/release_cases.sh)
set(release_package_args ${MIRTE_RELEASE_DIR}/mirte.scr ${MIRTE_WXS} ${MIRTE_ICON} ${MIRTE_RELEASE_README}
    ${MIRTE_LICENSE} ${MIRTE_MSI_VERSION} ${MIRTE_VERSION_QUAD} ${MIRTE_AUTHORS} ${PROJECT_VERSION})

add_test(NAME release.zip COMMAND ${release_cases} zip ${MIRTE_RELEASE_ZIP} ${MIRTE_RELEASE_DIR}/mirte.scr
                                  ${MIRTE_LICENSE} ${PROJECT_VERSION})
add_test(NAME release.sign COMMAND ${release_cases} sign ${release_package_args})
# The committed icon is what the tool makes from the XPM icons.
add_test(NAME release.icon_file
         COMMAND sh -c "python3 \"$1/tools/xpm_to_ico.py\" \"$2\" && cmp \"$2\" \"$1/resources/win32/mirte.ico\""
                 sh ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/mirte-check.ico)
set_tests_properties(release.zip release.sign release.icon_file PROPERTIES LABELS release TIMEOUT 120)

foreach(case IN ITEMS version_info icon_images)
  add_test(NAME release.${case}
           COMMAND ${desktop} ${desktop_dir} run $<TARGET_FILE:mirte_win32_driver> ${MIRTE_RELEASE_DIR}/mirte.scr ${case})
endforeach()
add_test(NAME release.msi
         COMMAND ${release_cases} msi ${desktop_dir} $<TARGET_FILE:mirte_win32_driver> ${MIRTE_RELEASE_MSI}
                 ${release_package_args})
set_tests_properties(release.version_info release.icon_images release.msi PROPERTIES
                     LABELS release TIMEOUT 300 FIXTURES_REQUIRED wine_desktop RESOURCE_LOCK wine_desktop)
