# Sources of src/run: the run's logic into orvane_core, its window into orvane_gui.
list(APPEND ORVANE_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shred_run.cpp)
list(APPEND ORVANE_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/frm_run.cpp)
