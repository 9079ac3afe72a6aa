# Sources of src/shell: Qt-free logic into orvane_core, windows into orvane_gui.
