# Sources of src/run: Qt-free logic into orvane_core, windows into orvane_gui.
