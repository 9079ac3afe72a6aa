# The windows (orvane_gui) and the program (orvane). Window sources are listed by each
# subsystem's sources.cmake in ORVANE_GUI_SOURCES; the themed controls have their own list.
find_package(Qt6 REQUIRED COMPONENTS Widgets Network Test)

include(src/controls/sources.cmake)

if(ORVANE_GUI_SOURCES)
    add_library(orvane_gui STATIC ${ORVANE_GUI_SOURCES})
    set_target_properties(orvane_gui PROPERTIES AUTOMOC ON AUTORCC ON)
    target_include_directories(orvane_gui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(orvane_gui PUBLIC orvane_core Qt6::Widgets Qt6::Network
                          PRIVATE orvane_options)
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/app/main.cpp)
    add_executable(orvane WIN32 src/app/main.cpp)
    target_link_libraries(orvane PRIVATE orvane_gui orvane_options)
endif()

# Installation: the program, a desktop entry and its icon (the help has its own rule with the
# help viewer's sources). An installed program finds its help in the data folder and keeps its
# settings in the user's config folder when its own folder is not writable.
if(TARGET orvane)
    include(GNUInstallDirs)
    install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/orvane.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/orvane.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/orvane.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
