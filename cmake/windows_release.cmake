# The Windows release (the windows-release preset): in build-folder/release, the signed or unsigned
# mirte.scr, the MSI and the zip, named with the project's version. tools/windows_package.sh makes
# them on every build, so a certificate given later (MIRTE_SIGN_CERT) is always used.
foreach(tool wixl msiinfo msibuild zip osslsigncode)
  find_program(mirte_${tool} ${tool})
  if(NOT mirte_${tool})
    message(FATAL_ERROR "The Windows release needs ${tool} (scripts/deps.sh test installs it)")
  endif()
endforeach()

# The installer's version has three numbers; the file names carry the project's version as it is.
set(MIRTE_MSI_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${mirte_version_patch}")
set(MIRTE_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
set(MIRTE_RELEASE_MSI ${MIRTE_RELEASE_DIR}/mirte-${PROJECT_VERSION}-x64.msi)
set(MIRTE_RELEASE_ZIP ${MIRTE_RELEASE_DIR}/mirte-${PROJECT_VERSION}-windows-x64.zip)
set(MIRTE_RELEASE_README ${CMAKE_BINARY_DIR}/README.txt.in)
configure_file(${PROJECT_SOURCE_DIR}/resources/win32/README.txt.in ${MIRTE_RELEASE_README} @ONLY)
set(MIRTE_WINDOWS_PACKAGE ${PROJECT_SOURCE_DIR}/tools/windows_package.sh)
set(MIRTE_WXS ${PROJECT_SOURCE_DIR}/resources/win32/mirte.wxs)
set(MIRTE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

add_custom_target(windows_release ALL
  COMMAND ${MIRTE_WINDOWS_PACKAGE} ${MIRTE_RELEASE_DIR} $<TARGET_FILE:mirte_scr> ${MIRTE_WXS} ${MIRTE_ICON}
          ${MIRTE_RELEASE_README} ${MIRTE_LICENSE} ${MIRTE_MSI_VERSION} ${MIRTE_VERSION_QUAD} ${MIRTE_AUTHORS}
          ${PROJECT_VERSION}
  BYPRODUCTS ${MIRTE_RELEASE_DIR}/mirte.scr ${MIRTE_RELEASE_MSI} ${MIRTE_RELEASE_ZIP}
  DEPENDS mirte_scr
  COMMENT "The Windows release: mirte.scr, the MSI and the zip in ${MIRTE_RELEASE_DIR}"
  VERBATIM)
