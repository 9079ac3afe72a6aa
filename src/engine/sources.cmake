# Sources of src/engine: Qt-free logic into orvane_core.
list(APPEND ORVANE_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pattern_random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/progress_meter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shred_class.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_shredder.cpp)
