# Sources of src/settings: Qt-free logic into orvane_core, windows into orvane_gui.
