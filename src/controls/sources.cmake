# Sources of src/controls: the themed controls, into orvane_gui.
list(APPEND ORVANE_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/form_helpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segmented_progress_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/themed_button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/themed_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../resources/orvane.qrc)
# The version shown by the about box and the splash is the project's.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/program_info.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             "ORVANE_VERSION=\"${PROJECT_VERSION}\"")
