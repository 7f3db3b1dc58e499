# The Debian package (scripts/package): one binary package with the program, its desktop
# integration and the example data. The libraries it needs are found by dpkg-shlibdeps
# from the program itself; what no library link shows is listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR "Varnel Utility team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workbench for plasma emission spectra and probe I-V curves")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnel Utility team <varnel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugins (xcb, wayland) at run time; no link names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The standard dialogs in Russian; without it they stay in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")
# The summary above is the first line; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Varnel Utility loads emission spectra from text files and spectra
containers, finds the peak of every spectral line, compares the spectra
in a statistics table, builds rotational-temperature curves with
least-squares fits, and processes Langmuir-probe I-V curves with
Savitzky-Golay derivatives.")
include(CPack)
