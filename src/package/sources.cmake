# Sources of src/package: Qt-free logic into orvane_core, windows into orvane_gui.
list(APPEND ORVANE_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/encrypt_class.cpp)
