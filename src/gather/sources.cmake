# Sources of src/gather: Qt-free logic into orvane_core, windows into orvane_gui.
list(APPEND ORVANE_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_collection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folder_recursion.cpp)
