# Sources of src/run: Qt-free logic into orvane_core, windows into orvane_gui.
list(APPEND ORVANE_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/frm_run.cpp)
