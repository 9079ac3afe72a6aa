# Sources of src/shell: Qt-free logic into orvane_core, windows into orvane_gui.

# Dialog seam.
list(APPEND ORVANE_GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp)
