# Sources of src/shell: Qt-free logic into orvane_core, windows into orvane_gui.
list(APPEND ORVANE_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_list.cpp)
list(APPEND ORVANE_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_list_model.cpp)

# Help viewer, dialog seam, splash and about box.
include(GNUInstallDirs)
list(APPEND ORVANE_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/chtml_help.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_about.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_help.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_splash.cpp)
# The help is looked for beside the program first, then in the installed data folder; a copy
# beside the program in the build tree lets it run from there.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/chtml_help.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             "ORVANE_HELP_DATADIR=\"${CMAKE_INSTALL_FULL_DATADIR}/orvane/help\"")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../../help/help.html ${CMAKE_BINARY_DIR}/help/help.html
               COPYONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../../help/help.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane/help)

# Start-up and single instance: caption, argument text and instance messages in the core; the
# local-socket layer and the start sequence with the windows.
list(APPEND ORVANE_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instance_message.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_caption.cpp)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/main_window_caption.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS ORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
             ORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
             ORVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH})
list(APPEND ORVANE_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/instance_class.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instance_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_class.cpp)

# Main window and folder loading progress: the folder add and the path argument rule in the core,
# the windows with the others.
list(APPEND ORVANE_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/folder_add.cpp)
list(APPEND ORVANE_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frm_main_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_waiting_box.cpp)
