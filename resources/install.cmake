# What `cmake --install` puts on the system: the program, its desktop entry, the file type of
# its documents and its icon in the hicolor theme.
include(GNUInstallDirs)

# The program is defined later, in ui/; its file is known when the build is generated.
install(PROGRAMS $<TARGET_FILE:zeledit> DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zeledit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zeledit-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zeledit.xml)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/zeledit.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The desktop's caches, so the file type, the entry and the icon are known at once. Skipped
# when installing into a staging folder (DESTDIR) for a package, whose installer runs them.
install(CODE "set(zeledit_data_dir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
    if(NOT "$ENV{DESTDIR}" STREQUAL "")
        return()
    endif()
    set(data_dir "${zeledit_data_dir}")
    if(NOT IS_ABSOLUTE "${data_dir}")
        set(data_dir "${CMAKE_INSTALL_PREFIX}/${data_dir}")
    endif()
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    find_program(update_icons gtk-update-icon-cache)
    if(update_mime)
        execute_process(COMMAND ${update_mime} "${data_dir}/mime")
    endif()
    if(update_desktop)
        execute_process(COMMAND ${update_desktop} "${data_dir}/applications")
    endif()
    if(update_icons)
        execute_process(COMMAND ${update_icons} --quiet --ignore-theme-index "${data_dir}/icons/hicolor")
    endif()
]])
