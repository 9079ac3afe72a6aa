# Sources of src/settings: Qt-free logic into orvane_core, windows into orvane_gui.
list(APPEND ORVANE_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cls_api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shred_settings.cpp)
