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
# ./package builds before it packs, and the package test packs the tree ./test has built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Everything without a component of its own is the program.
set(CPACK_COMPONENTS_ALL Unspecified package-settings desktop simulated-card simulated-card-documents)
set(CPACK_DEBIAN_ZENTROVIA_PACKAGE_NAME zentrovia)
set(CPACK_DEBIAN_SIMULATED-CARD_PACKAGE_NAME zentrovia-simulated-card)
set(CPACK_DEBIAN_SIMULATED-CARD_PACKAGE_DEPENDS zentrovia)
# The settings dialog is drawn in Liberation Sans, whose letter widths its pages were laid out for; the shared
# libraries do not name it.
set(CPACK_DEBIAN_ZENTROVIA_PACKAGE_DEPENDS fonts-liberation2)
# The extended descriptions; the synopsis is the summary above.
set(CPACK_DEBIAN_ZENTROVIA_DESCRIPTION "Clock offsets, power and temperature targets, a fixed fan level or a
 fan curve, live graphs with a history log, the card's facts, a screenshot hot
 key and a signed updater.")
set(CPACK_DEBIAN_SIMULATED-CARD_DESCRIPTION "The simulated card: a driver library that behaves like a
 graphics card, so Zentrovia can be tried and tested without one.")

# The desktop files sit outside the installation folder, so a plain `cmake --install` (./run) leaves them out.
set(ZENTROVIA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${ZENTROVIA_PACKAGING_DIR}/zentrovia.desktop
        DESTINATION /usr/share/applications COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/ImageRes/zentrovia.png
        DESTINATION /usr/share/icons/hicolor/128x128/apps COMPONENT desktop EXCLUDE_FROM_ALL)

# The package's settings file is the source tree's with the update check set to "never" (0), because a package's
# updates come through the package manager. It is derived from that one file at configure time, so the two
# cannot differ in anything else.
set(ZENTROVIA_SOURCE_SETTINGS ${PROJECT_SOURCE_DIR}/Zentrovia/Zentrovia.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZENTROVIA_SOURCE_SETTINGS})
file(READ ${ZENTROVIA_SOURCE_SETTINGS} settingsText)
string(REGEX MATCHALL "<UpadteCheck>[0-9]+</UpadteCheck>" updateSchedules "${settingsText}")
list(LENGTH updateSchedules updateScheduleCount)
if(NOT updateScheduleCount EQUAL 1)
    message(FATAL_ERROR "${ZENTROVIA_SOURCE_SETTINGS} must hold exactly one <UpadteCheck> element")
endif()
string(REPLACE "${updateSchedules}" "<UpadteCheck>0</UpadteCheck>" settingsText "${settingsText}")
file(WRITE ${CMAKE_BINARY_DIR}/packaging/Zentrovia.xml "${settingsText}")
install(FILES ${CMAKE_BINARY_DIR}/packaging/Zentrovia.xml
        DESTINATION ${ZENTROVIA_INSTALL_DIR} COMPONENT package-settings EXCLUDE_FROM_ALL)

# Each package's documents: copyright, the compressed changelog, and the note that /opt is meant.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -n -9 -c ${ZENTROVIA_PACKAGING_DIR}/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
function(zentrovia_package_documents package component)
    set(PACKAGE ${package})
    configure_file(${ZENTROVIA_PACKAGING_DIR}/lintian-overrides ${CMAKE_BINARY_DIR}/packaging/${package}.overrides
                   @ONLY)
    install(FILES ${ZENTROVIA_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
            DESTINATION /usr/share/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${package}.overrides
            DESTINATION /usr/share/lintian/overrides RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()
zentrovia_package_documents(zentrovia desktop)
zentrovia_package_documents(zentrovia-simulated-card simulated-card-documents)

# The tuning service zentroviad (installed in the folder with the programs): its systemd units, its
# configuration file, the polkit action, and the maintainer scripts that enable and stop it.
install(FILES ${ZENTROVIA_PACKAGING_DIR}/zentroviad.socket ${ZENTROVIA_PACKAGING_DIR}/zentroviad.service
        DESTINATION /lib/systemd/system COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${ZENTROVIA_PACKAGING_DIR}/zentroviad.conf DESTINATION /etc/zentrovia COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${ZENTROVIA_PACKAGING_DIR}/org.zentrovia.tune.policy
        DESTINATION /usr/share/polkit-1/actions COMPONENT desktop EXCLUDE_FROM_ALL)
set(CPACK_DEBIAN_ZENTROVIA_PACKAGE_CONTROL_EXTRA ${ZENTROVIA_PACKAGING_DIR}/conffiles
    ${ZENTROVIA_PACKAGING_DIR}/postinst ${ZENTROVIA_PACKAGING_DIR}/prerm ${ZENTROVIA_PACKAGING_DIR}/postrm)
set(CPACK_DEBIAN_ZENTROVIA_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
cpack_add_component_group(zentrovia)
cpack_add_component_group(simulated-card)
cpack_add_component(Unspecified GROUP zentrovia)
cpack_add_component(package-settings GROUP zentrovia)
cpack_add_component(desktop GROUP zentrovia)
cpack_add_component(simulated-card GROUP simulated-card)
cpack_add_component(simulated-card-documents GROUP simulated-card)

# The command line on PATH: /usr/bin/zentroviactl leads into the installation folder; and its manual page. Both
# sit outside the installation folder, like the desktop files, so they go with those.
file(CREATE_LINK ${CPACK_PACKAGING_INSTALL_PREFIX}/zentroviactl ${CMAKE_BINARY_DIR}/packaging/zentroviactl SYMBOLIC)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/ctl/zentroviactl.1)
execute_process(COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/ctl/zentroviactl.1
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/zentroviactl.1.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zentroviactl DESTINATION /usr/bin COMPONENT desktop EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zentroviactl.1.gz
        DESTINATION /usr/share/man/man1 COMPONENT desktop EXCLUDE_FROM_ALL)
