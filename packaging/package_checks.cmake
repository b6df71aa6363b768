# Read by cpack before it makes the package: the program it packages must
# read the host's settings file where the package puts it, which a build
# configured for another prefix than the package's, or with its tests, does
# not.
if(NOT CPACK_KYN_PROGRAM_SETTINGS_DIRECTORY STREQUAL CPACK_KYN_PACKAGE_SETTINGS_DIRECTORY)
  message(FATAL_ERROR
    "This build's kyn-list reads the host's settings in ${CPACK_KYN_PROGRAM_SETTINGS_DIRECTORY}, "
    "but the package puts them in ${CPACK_KYN_PACKAGE_SETTINGS_DIRECTORY}: configure the "
    "package's build with -DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} -DKYN_TESTS=OFF")
endif()
