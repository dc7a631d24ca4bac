# The Debian packages, built by CPack (./package): "zentrovia" installs the one folder /opt/zentrovia with a
# desktop entry and its icon; "zentrovia-simulated-card" adds the simulated card to that folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrovia)
set(CPACK_PACKAGE_VENDOR "Zentrovia developers")
set(CPACK_PACKAGE_CONTACT "Zentrovia developers <packages@zentrovia.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tune and watch an NVIDIA graphics card")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/zentrovia)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_STRIP_FILES ON)

# Everything without a component of its own is the program.
set(CPACK_COMPONENTS_ALL Unspecified desktop simulated-card)
set(CPACK_DEBIAN_ZENTROVIA_PACKAGE_NAME zentrovia)
set(CPACK_DEBIAN_SIMULATED-CARD_PACKAGE_NAME zentrovia-simulated-card)
set(CPACK_DEBIAN_SIMULATED-CARD_PACKAGE_DEPENDS zentrovia)
set(CPACK_DEBIAN_SIMULATED-CARD_DESCRIPTION "simulated graphics card for Zentrovia, for trying it without a card")
set(CPACK_DEBIAN_ZENTROVIA_DESCRIPTION "tune and watch an NVIDIA graphics card")

# The desktop files sit outside the installation folder, so a plain `cmake --install` (./run) leaves them out.
set(ZENTROVIA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${ZENTROVIA_PACKAGING_DIR}/zentrovia.desktop
        DESTINATION /usr/share/applications COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/ImageRes/zentrovia.png
        DESTINATION /usr/share/icons/hicolor/128x128/apps COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${ZENTROVIA_PACKAGING_DIR}/copyright
        DESTINATION /usr/share/doc/zentrovia COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${ZENTROVIA_PACKAGING_DIR}/lintian-overrides
        DESTINATION /usr/share/lintian/overrides RENAME zentrovia COMPONENT desktop EXCLUDE_FROM_ALL)

include(CPack)
cpack_add_component_group(zentrovia)
cpack_add_component_group(simulated-card)
cpack_add_component(Unspecified GROUP zentrovia)
cpack_add_component(desktop GROUP zentrovia)
cpack_add_component(simulated-card GROUP simulated-card)
