# Sources of src/package: Qt-free logic into orvane_core, windows into orvane_gui.
